// Lint rules of the page. The doors: only src/engine/ loads the engine module and only src/host/
// touches the host's message channel; components, pages and layouts use those two folders'
// exported operations.
import js from '@eslint/js';
import prettier from 'eslint-config-prettier';
import pluginVue from 'eslint-plugin-vue';
import globals from 'globals';
import tseslint from 'typescript-eslint';

const ENGINE_MODULE = {
  group: ['**/qorlib.mjs', '**/public/engine/**', '/engine/*', '@/engine/loader', '@/engine/qorlib'],
  message: 'Reach the engine through @/engine (loadProgrammer, getProgrammer) only.',
};
const HOST_CHANNEL = {
  group: ['@/host/*', '**/host/channel', '**/host/core'],
  message: 'Reach the host through the operations that @/host exports.',
};

export default tseslint.config(
  { ignores: ['dist/**', 'public/**', 'node_modules/**', 'coverage/**', 'test-results/**'] },
  js.configs.recommended,
  ...tseslint.configs.recommended,
  ...pluginVue.configs['flat/recommended'],
  {
    files: ['**/*.vue'],
    languageOptions: { parserOptions: { parser: tseslint.parser, extraFileExtensions: ['.vue'] } },
  },
  {
    languageOptions: { globals: { ...globals.browser }, ecmaVersion: 2022, sourceType: 'module' },
    rules: {
      '@typescript-eslint/no-unused-vars': ['error', { argsIgnorePattern: '^_', varsIgnorePattern: '^_' }],
      'vue/multi-word-component-names': 'off',
    },
  },
  {
    files: ['build/**', 'e2e/**', 'bench/**', '*.config.*', 'vitest.*'],
    languageOptions: { globals: { ...globals.node } },
  },
  {
    // Everything outside the two doors stays off the engine module and the host's channel.
    files: ['src/**/*.{ts,vue}'],
    ignores: ['src/engine/**', 'src/host/**'],
    rules: {
      'no-restricted-imports': ['error', { patterns: [ENGINE_MODULE, HOST_CHANNEL] }],
      'no-restricted-properties': [
        'error',
        { object: 'window', property: '__VELMORA_INTERNALS__', message: 'Only src/host/ talks to the host bridge.' },
      ],
    },
  },
  {
    // Components load no code of their own: pages come through the router, the engine through its door.
    files: ['src/components/**', 'src/pages/**', 'src/layouts/**', 'src/App.vue'],
    rules: {
      'no-restricted-syntax': [
        'error',
        { selector: 'ImportExpression', message: 'Components do not import modules at run time.' },
      ],
    },
  },
  prettier,
);
