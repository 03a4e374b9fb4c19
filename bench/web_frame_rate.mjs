// Frames per second of a race in the browser build, in headless Chromium with SwiftShader:
// the rider bot rides Grasfield and the page's own frame counter is read once a second.
// Needs the web build and tests/web's node packages (./test.sh installs both).
//   node bench/web_frame_rate.mjs [site folder] [WxH] [device pixel ratio] [seconds]
import { call, launchChromium, open, startServer, waitScene } from '../tests/web/page.mjs';

const [site = 'build/web/site', size = '1280x720', ratio = '1', seconds = '10'] = process.argv.slice(2);
const [width, height] = size.split('x').map(Number);
const browser = await launchChromium();
const server = await startServer(site);
try {
  const context = await browser.newContext({ viewport: { width, height }, deviceScaleFactor: Number(ratio), isMobile: true, hasTouch: true });
  const page = await context.newPage();
  await open(page, `${server.url}?--autopilot&--scene=Track_5`);
  await waitScene(page, 'Track_5', 60);
  await page.waitForTimeout(8000);  // past the lights and up to speed
  const samples = [];
  for (let i = 0; i < Number(seconds); i++) {
    await page.waitForTimeout(1000);
    samples.push(await call(page, 'korvane_fps', 'number'));
  }
  samples.sort((a, b) => a - b);
  const median = samples[Math.floor(samples.length / 2)];
  console.log(`Track_5 at ${width * ratio}x${height * ratio} in headless Chromium (SwiftShader): ` +
    `${median.toFixed(1)} fps median (${samples[0].toFixed(1)}-${samples[samples.length - 1].toFixed(1)})`);
} finally {
  await browser.close();
  server.stop();
}
