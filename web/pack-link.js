// A pack as a link's fragment: raw DEFLATE (the browser's own
// CompressionStream) in base64url, and back, bounded like a pack file.
'use strict';
// The limits are the game's reader's, asked of it (engine.js).
window.VeloPackLink = (() => {
  const limits = () => window.VeloEngine.limits();

  function toBase64Url(bytes) {
    let binary = '';
    for (let i = 0; i < bytes.length; i += 0x8000) binary += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
    return btoa(binary).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
  }

  function fromBase64Url(text) {
    if (!/^[A-Za-z0-9_-]*$/.test(text)) throw new Error('the link holds characters a pack link never has');
    const binary = atob(text.replace(/-/g, '+').replace(/_/g, '/'));
    return Uint8Array.from(binary, (c) => c.charCodeAt(0));
  }

  async function deflate(bytes) {
    const stream = new Blob([bytes]).stream().pipeThrough(new CompressionStream('deflate-raw'));
    return new Uint8Array(await new Response(stream).arrayBuffer());
  }

  // Stops one byte past the pack limit, however far the data would inflate.
  async function inflate(bytes) {
    const bytesMax = limits().bytes_max;
    const reader = new Blob([bytes]).stream().pipeThrough(new DecompressionStream('deflate-raw')).getReader();
    const parts = [];
    let size = 0;
    for (;;) {
      const { done, value } = await reader.read();
      if (done) break;
      parts.push(value);
      size += value.length;
      if (size > bytesMax) {
        reader.cancel();
        break;
      }
    }
    const out = new Uint8Array(Math.min(size, bytesMax + 1));
    let at = 0;
    for (const part of parts) {
      const take = Math.min(part.length, out.length - at);
      out.set(part.subarray(0, take), at);
      at += take;
    }
    return out;
  }

  // The fragment's data for a pack's bytes.
  async function encode(bytes) {
    return toBase64Url(await deflate(bytes));
  }

  // The pack's bytes from a fragment's data; throws an Error saying why not.
  async function decode(data) {
    const charsMax = limits().link_fragment_chars_max;
    if (data.length > charsMax) throw new Error(`the link is over ${charsMax} characters`);
    return inflate(fromBase64Url(data));
  }

  return { encode, decode };
})();
