// The JavaScript as it is written (docs/style.md): two spaces, single
// quotes, semicolons, strict scripts for the pages and modules for node.
// tools/check-style.sh checks it; tools/check-style.sh --fix applies what
// can be applied. The checker is installed in tools/style/ (npm ci there).
import { createRequire } from 'node:module';
import { pathToFileURL } from 'node:url';

const styleTools = createRequire(new URL('./tools/style/package.json', import.meta.url));
const load = async (name) => (await import(pathToFileURL(styleTools.resolve(name)).href)).default;
const js = await load('@eslint/js');
const stylistic = await load('@stylistic/eslint-plugin');
const globals = await load('globals');

const layout = {
  // A page's script is one arrow function called at once, its body not
  // indented.
  '@stylistic/indent': ['error', 2, { SwitchCase: 1, flatTernaryExpressions: true, ignoredNodes: ['ConditionalExpression', 'Program > ExpressionStatement > CallExpression > ArrowFunctionExpression > BlockStatement > *'] }],
  '@stylistic/quotes': ['error', 'single', { avoidEscape: true, allowTemplateLiterals: 'always' }],
  '@stylistic/semi': ['error', 'always'],
  '@stylistic/comma-dangle': ['error', 'always-multiline'],
  '@stylistic/arrow-parens': ['error', 'always'],
  '@stylistic/brace-style': ['error', '1tbs', { allowSingleLine: true }],
  '@stylistic/keyword-spacing': 'error',
  '@stylistic/space-before-blocks': 'error',
  '@stylistic/space-infix-ops': 'error',
  '@stylistic/comma-spacing': 'error',
  '@stylistic/key-spacing': 'error',
  '@stylistic/no-trailing-spaces': 'error',
  '@stylistic/eol-last': 'error',
  '@stylistic/no-multiple-empty-lines': ['error', { max: 1 }],
  '@stylistic/no-tabs': 'error',
};

export default [
  // library.js is written in Emscripten's preprocessor ({{{ }}}), no plain
  // JavaScript.
  { ignores: ['**/node_modules/', 'build*/', 'src/platform/web/library.js'] },
  js.configs.recommended,
  {
    plugins: { '@stylistic': stylistic },
    rules: {
      ...layout,
      'no-unused-vars': ['error', { args: 'none', caughtErrors: 'none' }],
    },
  },
  {
    // The pages' scripts share one global scope with velo.js.
    files: ['web/*.js'],
    languageOptions: { sourceType: 'script', globals: { ...globals.browser, VeloEngine: 'readonly', VeloPackLink: 'readonly' } },
  },
  {
    files: ['**/*.mjs'],
    languageOptions: { sourceType: 'module', globals: { ...globals.node } },
  },
  {
    // Run in the page by the browser tests, beside velo.js's SDL.
    files: ['tests/web/*.mjs'],
    languageOptions: { globals: { ...globals.browser, SDL: 'readonly' } },
  },
];
