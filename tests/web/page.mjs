// What the browser scripts share: the page's server on a free port, headless Chromium with
// SwiftShader for WebGL2, and calls into the game's exported functions.
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';

const here = path.dirname(fileURLToPath(import.meta.url));

export function fail(message) {
  throw new Error(message);
}

export async function startServer(site) {
  const tmp = fs.mkdtempSync(path.join(os.tmpdir(), 'korvane-web-'));
  const portFile = path.join(tmp, 'port');
  const server = spawn('python3', [path.join(here, '../../web/serve.py'), site, '--port', '0', '--quiet', '--port-file', portFile],
    { stdio: ['ignore', 'inherit', 'inherit'] });
  for (let i = 0; i < 100 && !fs.existsSync(portFile); i++) await new Promise(r => setTimeout(r, 50));
  if (!fs.existsSync(portFile)) fail('the page server did not start');
  const port = fs.readFileSync(portFile, 'utf8');
  return {
    url: `http://127.0.0.1:${port}/`,
    stop: () => {
      server.kill();
      fs.rmSync(tmp, { recursive: true, force: true });
    },
  };
}

export function launchChromium() {
  return chromium.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    headless: true,
    args: ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist'],
  });
}

// An exported function of the game; its arguments are strings.
export const call = (page, name, type = 'string', args = []) =>
  page.evaluate(([n, t, a]) => Module.ccall(n, t, a.map(() => 'string'), a), [name, type, args]);
export const scene = page => call(page, 'korvane_scene');
export const field = (page, p) => call(page, 'korvane_field', 'string', [p]);

// Polls `test` until it gives true; anything else it gives is shown if time runs out.
export async function waitFor(what, test, seconds) {
  const until = Date.now() + seconds * 1000;
  let last;
  while (Date.now() < until) {
    last = await test().catch(e => e.message);
    if (last === true) return;
    await new Promise(r => setTimeout(r, 50));
  }
  fail(`${what}: not within ${seconds} s (last: ${last})`);
}

export async function open(page, url) {
  await page.goto(url);
  await waitFor('the game starts', () => page.evaluate(() => typeof Module !== 'undefined' && !!Module.calledRun), 30);
}

export async function waitScene(page, name, seconds) {
  await waitFor(`scene ${name}`, async () => {
    const now = await scene(page);
    return now === name || now;
  }, seconds);
}
