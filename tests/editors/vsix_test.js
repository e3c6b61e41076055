'use strict';
// Checks an unpacked .vsix against the extension folder it was packed from:
// its manifest names the extension, and it holds the extension's package.json,
// grammar, language configuration and client, the client's language client
// library and the project's licence.
// Usage: node vsix_test.js <unpacked .vsix> <editors/vscode folder> <LICENSE>
const assert = require('assert');
const fs = require('fs');
const path = require('path');

const [unpacked, source, license] = process.argv.slice(2).map((p) => path.resolve(p));
const packed = path.join(unpacked, 'extension');
const manifest = JSON.parse(fs.readFileSync(path.join(source, 'package.json'), 'utf8'));

function same(file, from = path.join(source, file)) {
  assert.ok(fs.readFileSync(path.join(packed, file)).equals(fs.readFileSync(from)), file);
}

const vsixManifest = fs.readFileSync(path.join(unpacked, 'extension.vsixmanifest'), 'utf8');
const identity = vsixManifest.match(/<Identity [^>]*\/>/)[0];
for (const [attribute, value] of [['Id', manifest.name], ['Version', manifest.version],
                                  ['Publisher', manifest.publisher]]) {
  assert.ok(identity.includes(`${attribute}="${value}"`), `${attribute} in ${identity}`);
}
assert.ok(vsixManifest.includes(
    `<Property Id="Microsoft.VisualStudio.Code.Engine" Value="${manifest.engines.vscode}" />`));
assert.deepStrictEqual(JSON.parse(fs.readFileSync(path.join(packed, 'package.json'), 'utf8')),
                       manifest);
same(manifest.main);
same(manifest.contributes.languages[0].configuration);
same(manifest.contributes.grammars[0].path);
same('LICENSE.txt', license);

// The client the extension requires is the one it depends on, inside the package.
const client = require.resolve('vscode-languageclient/node', { paths: [packed] });
assert.ok(client.startsWith(path.join(packed, 'node_modules') + path.sep), client);
const clientManifest = path.join(packed, 'node_modules', 'vscode-languageclient', 'package.json');
assert.strictEqual(JSON.parse(fs.readFileSync(clientManifest, 'utf8')).version,
                   manifest.dependencies['vscode-languageclient']);
console.log('vsix: ok');
