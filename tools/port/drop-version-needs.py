#!/usr/bin/env python3
"""Removes version needs that no symbol uses any more from an ELF file.

`patchelf --clear-symbol-version NAME` makes a symbol's reference
unversioned, yet leaves the version it needed in .gnu.version_r, where the
loader still asks for it and refuses to load the file when the C library is
older. This unlinks every such need whose index no symbol in .gnu.version
refers to. Usage: drop-version-needs.py FILE
"""
import struct
import sys

SHT_GNU_VERNEED = 0x6FFFFFFE
SHT_GNU_VERSYM = 0x6FFFFFFF


def main(path):
    data = bytearray(open(path, "rb").read())
    if data[:4] != b"\x7fELF" or data[5] != 1:
        sys.exit(f"{path}: not a little-endian ELF file")
    is64 = data[4] == 2
    if is64:
        shoff, = struct.unpack_from("<Q", data, 0x28)
        shentsize, shnum = struct.unpack_from("<HH", data, 0x3A)
    else:
        shoff, = struct.unpack_from("<I", data, 0x20)
        shentsize, shnum = struct.unpack_from("<HH", data, 0x2E)

    sections = []
    for i in range(shnum):
        at = shoff + i * shentsize
        if is64:
            _, kind, _, _, offset, size, link = struct.unpack_from("<IIQQQQI", data, at)
        else:
            _, kind, _, _, offset, size, link = struct.unpack_from("<IIIIIII", data, at)
        sections.append((kind, offset, size, link))

    versym = next(s for s in sections if s[0] == SHT_GNU_VERSYM)
    used = {struct.unpack_from("<H", data, versym[1] + 2 * i)[0] & 0x7FFF
            for i in range(versym[2] // 2)}
    verneed = next(s for s in sections if s[0] == SHT_GNU_VERNEED)
    strtab = sections[verneed[3]][1]

    def name(offset):
        end = data.index(0, strtab + offset)
        return data[strtab + offset:end].decode()

    need = verneed[1]
    while True:
        _, count, file_name, aux_off, next_off = struct.unpack_from("<HHIII", data, need)
        link_at, link_base = need + 8, need
        aux = need + aux_off
        for _ in range(count):
            _, _, index, aux_name, aux_next = struct.unpack_from("<IHHII", data, aux)
            if index in used:
                link_at, link_base = aux + 12, aux
            else:
                print(f"{path}: {name(file_name)} {name(aux_name)} is needed by no symbol: dropped")
                # The link that led here now skips this entry.
                old, = struct.unpack_from("<I", data, link_at)
                struct.pack_into("<I", data, link_at, old + aux_next if aux_next else 0)
                count -= 1
                struct.pack_into("<H", data, need + 2, count)
            aux = aux + aux_next
        if next_off == 0:
            break
        need += next_off
    open(path, "wb").write(data)


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    main(sys.argv[1])
