// Plays the browser build as a phone would: headless Chromium with touch, a 1280x720
// landscape screen at device pixel ratio 2, SwiftShader for WebGL2. It taps its way into a
// race on Grasfield, holds the throttle, and checks that what a finished race saves is still
// there after a reload.
//   node phone_test.mjs SITE_DIR OUT_DIR
// OUT_DIR receives the screenshots and figures.json (start-up time, frame rates).
import fs from 'node:fs';
import path from 'node:path';
import { call, fail, field, launchChromium, open, scene, startServer, waitFor, waitScene } from './page.mjs';

const [site, out] = process.argv.slice(2);
if (!site || !out) throw new Error('usage: node phone_test.mjs SITE_DIR OUT_DIR');
fs.mkdirSync(out, { recursive: true });
const grasfield = 'Track_5';
const figures = {};

async function centre(page, widget) {
  const text = await call(page, 'korvane_widget_centre', 'string', [widget]);
  if (!text) fail(`'${widget}' is not on the screen in ${await scene(page)}`);
  const [x, y] = text.split(' ').map(Number);
  return { x, y };
}

async function tap(page, widget) {
  const { x, y } = await centre(page, widget);
  await page.touchscreen.tap(x, y);
}

const browser = await launchChromium();
const server = await startServer(site);
try {
  const context = await browser.newContext({
    viewport: { width: 1280, height: 720 }, deviceScaleFactor: 2, isMobile: true, hasTouch: true,
    userAgent: 'Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/126.0 Mobile Safari/537.36',
  });
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', e => errors.push(e.message));

  // A new player: the page loads and reaches the main menu.
  const started = Date.now();
  await open(page, server.url);
  await waitScene(page, 'Main_menu', 90);
  figures.main_menu_ms = Date.now() - started;
  await page.waitForTimeout(1500);
  figures.main_menu_fps = await call(page, 'korvane_fps', 'number');
  await page.screenshot({ path: path.join(out, 'web_main_menu.png'), scale: 'css' });

  // Race, then Start on the track screen, which offers Grasfield first.
  await tap(page, 'Race');
  await waitScene(page, 'Select_track', 10);
  await waitFor('the Start button', async () => (await call(page, 'korvane_widget_centre', 'string', ['Use_button'])) !== '' || 'not shown', 10);
  await tap(page, 'Use_button');
  await waitScene(page, grasfield, 90);
  const bike = 'Motorcycle_root(Clone)/Accelaration';
  await waitFor('the green light', async () => (await field(page, `${bike}.Moving_enabled`)) === 'true' || 'red', 120);

  // Hold the throttle button with a finger for five seconds, and for five seconds of the
  // race's clock too: a machine too slow for three frames a second runs the game slower.
  const up = await centre(page, 'up');
  const cdp = await context.newCDPSession(page);
  const clockAtPress = Number(await field(page, `${bike}.Clock`));
  const pressed = Date.now();
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x: up.x, y: up.y, id: 1 }] });
  await page.waitForTimeout(4000);
  figures.race_fps = await call(page, 'korvane_fps', 'number');
  await page.screenshot({ path: path.join(out, 'web_race.png'), scale: 'css' });
  await waitFor('five seconds on the throttle', async () => Date.now() - pressed >= 5000 &&
    Number(await field(page, `${bike}.Clock`)) - clockAtPress >= 5 || 'holding', 120);
  const speed = Number(await field(page, `${bike}.Current_speed`));
  figures.throttle_held_s = { real: (Date.now() - pressed) / 1000, race_clock: Number(await field(page, `${bike}.Clock`)) - clockAtPress };
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  figures.speed_after_5s_kmh = speed;
  if (!(speed > 40)) fail(`holding the throttle for 5 s reached only ${speed} km/h`);

  // A whole race through the same page, on the virtual clock with the rider bot, so that it
  // ends with coins won and a lap record saved.
  await open(page, `${server.url}?--headless&--autopilot&--scene=${grasfield}`);
  await waitFor('the rider bot finishes', async () => (await call(page, 'korvane_running', 'number')) === 0 || await scene(page), 240);
  const code = await call(page, 'korvane_exit_code', 'number');
  if (code !== 0) fail(`the rider bot's race ended with ${code}`);
  await waitFor('the saves reach IndexedDB', async () => (await call(page, 'korvane_saving', 'number')) === 0, 10);

  // A reload finds them.
  await open(page, server.url);
  await waitScene(page, 'Main_menu', 90);
  const kept = {
    coins: await field(page, 'Game_manager/Game_manager.Coins'),
    races: await field(page, 'Game_manager/Game_manager.Track_played_counter[4]'),
    best_lap: Number(await field(page, 'Game_manager/Game_manager.Best_lap_time[4]')),
    best_total: Number(await field(page, 'Game_manager/Game_manager.Best_total_time[4]')),
  };
  figures.kept_after_reload = kept;
  if (kept.coins !== '36000') fail(`coins after the race and a reload: ${kept.coins}, not 36000`);
  if (kept.races !== '1') fail(`races on Grasfield after a reload: ${kept.races}, not 1`);
  if (!(kept.best_lap > 0 && kept.best_total > kept.best_lap)) fail(`the race record was not kept: ${JSON.stringify(kept)}`);
  if (errors.length) fail(`errors on the page: ${errors.join('; ')}`);
} finally {
  fs.writeFileSync(path.join(out, 'figures.json'), JSON.stringify(figures, null, 2) + '\n');
  console.log(JSON.stringify(figures));
  await browser.close();
  server.stop();
}
console.log('browser test passed');
