'use strict';
// Starts the Vetrasc language server for Vetrasc documents. The server speaks
// over its standard input and output and takes no arguments.
const vscode = require('vscode');
const { LanguageClient } = require('vscode-languageclient/node');

let client;

/** Starts the server named by the vetrasc.server.path setting. */
function activate() {
  const command = vscode.workspace.getConfiguration('vetrasc').get('server.path') || 'vetrasc-lsp';
  client = new LanguageClient(
    'vetrasc',
    'Vetrasc',
    { command, args: [] },
    { documentSelector: [{ language: 'vetrasc' }] }
  );
  return client.start();
}

/** Stops the server, if one was started. */
function deactivate() {
  return client ? client.stop() : undefined;
}

module.exports = { activate, deactivate };
