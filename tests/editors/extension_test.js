'use strict';
// Loads the VS Code extension with stand-ins for the editor's modules and
// checks that it starts the server that package.json's setting names, for the
// language that package.json contributes, and stops it again.
// Usage: node extension_test.js <editors/vscode folder>
const assert = require('assert');
const Module = require('module');
const path = require('path');

const folder = path.resolve(process.argv[2]);
const manifest = require(path.join(folder, 'package.json'));
const languageId = manifest.contributes.languages[0].id;
const settings = manifest.contributes.configuration.properties;
const [settingName] = Object.keys(settings);

const started = [];
let configured = {};
const stubs = {
  vscode: {
    workspace: {
      getConfiguration: (section) => ({
        get: (key) => configured[`${section}.${key}`],
      }),
    },
  },
  'vscode-languageclient/node': {
    LanguageClient: class {
      constructor(id, name, server, options) {
        Object.assign(this, { id, server, options, running: false });
        started.push(this);
      }
      start() { this.running = true; return Promise.resolve(); }
      stop() { this.running = false; return Promise.resolve(); }
    },
  },
};
const load = Module._load;
Module._load = (request, ...rest) => stubs[request] || load(request, ...rest);

function freshExtension() {
  delete require.cache[require.resolve(path.join(folder, manifest.main))];
  return require(path.join(folder, manifest.main));
}

async function main() {
  assert.deepStrictEqual(manifest.activationEvents, [`onLanguage:${languageId}`]);
  assert.strictEqual(settings[settingName].default, 'vetrasc-lsp');
  assert.ok(manifest.capabilities.untrustedWorkspaces.restrictedConfigurations.includes(settingName),
            'the server path must not come from an untrusted workspace');

  // A file that no extension claims is a script when its first line opens the parameter list.
  const firstLine = new RegExp(manifest.contributes.languages[0].firstLine);
  for (const [line, matches] of [['UserParams Speed;', true], ['\t userparams;', true],
                                 ['UserParams', true], ['UserParamsX;', false],
                                 ['# UserParams', false], ['Input UV;', false]]) {
    assert.strictEqual(firstLine.test(line), matches, `first line ${JSON.stringify(line)}`);
  }

  const cases = [
    { name: 'unset: the default name', value: undefined, command: 'vetrasc-lsp' },
    { name: 'set: the configured path', value: '/opt/vetrasc/bin/vetrasc-lsp', command: '/opt/vetrasc/bin/vetrasc-lsp' },
  ];
  for (const { name, value, command } of cases) {
    configured = { [settingName]: value };
    started.length = 0;
    const extension = freshExtension();
    assert.strictEqual(await extension.deactivate(), undefined, `${name}: nothing to stop yet`);
    await extension.activate();
    assert.strictEqual(started.length, 1, name);
    const [client] = started;
    assert.deepStrictEqual(client.server, { command, args: [] }, name);
    assert.deepStrictEqual(client.options.documentSelector, [{ language: languageId }], name);
    assert.ok(client.running, name);
    await extension.deactivate();
    assert.ok(!client.running, `${name}: stopped`);
  }
}

main().then(() => console.log('extension: ok'), (error) => {
  console.error(error.stack || String(error));
  process.exit(1);
});
