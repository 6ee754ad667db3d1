// The package's TypeScript declarations, as a TypeScript user meets them:
// consumer.ts type-checked strictly against the installed package by
// Debian's tsc (node-typescript), resolving it through package.json's
// "exports" as node does.
import assert from 'node:assert/strict';
import {spawnSync} from 'node:child_process';
import {test} from 'node:test';
import {fileURLToPath} from 'node:url';

test('consumer.ts type-checks against the declarations', () => {
  const consumer = fileURLToPath(new URL('consumer.ts', import.meta.url));
  const run = spawnSync('tsc', ['--noEmit', '--strict', '--target', 'es2022', '--module', 'node16',
                                '--moduleResolution', 'node16', '--lib', 'es2022,dom', consumer]);
  assert.equal(run.error, undefined, 'tsc not found: install Debian\'s node-typescript');
  assert.equal(run.stdout.toString() + run.stderr.toString(), '');
  assert.equal(run.status, 0);
});
