// The web build in a real browser: Debian's Chromium, headless, WebGL 2 on
// its software renderer, driven by puppeteer-core against a server of our
// own on 127.0.0.1. Run by tools/test-web.sh, which builds the page first:
//   CATRUN_PAGE=build-web/game CATRUN_NATIVE=build-test/catrun node --test tests/web/
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { execFileSync } from 'node:child_process';
import puppeteer from 'puppeteer-core';
import { PNG } from 'pngjs';
import { servePage } from '../../tools/web/page_server.mjs';

const here = path.dirname(new URL(import.meta.url).pathname);
const repo = path.resolve(here, '../..');
const pageDir = path.resolve(process.env.CATRUN_PAGE || path.join(repo, 'build-web/game'));
const native = path.resolve(process.env.CATRUN_NATIVE || path.join(repo, 'build-test/catrun'));
const shots = fs.mkdtempSync(path.join(os.tmpdir(), 'catrun-web-'));
// Rendering is on the CPU here, and the machine is shared: waits are long.
const kLong = 120000;

let server, base, browser;

before(async () => {
  ({ server, base } = await servePage(pageDir));
  browser = await puppeteer.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    headless: true,
    args: ['--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--autoplay-policy=no-user-gesture-required'],
  });
});

after(async () => {
  if (browser) await browser.close();
  if (server) server.close();
});

// A page of its own (its own storage), as a phone held in landscape.
async function openGame(context, query = '') {
  const page = await context.newPage();
  await page.setViewport({ width: 1280, height: 720, hasTouch: true, isMobile: true, deviceScaleFactor: 1 });
  await page.goto(`${base}?windowed&seed=1${query}`);
  await page.waitForFunction(() => window.catrun && (window.catrun.firstFrameMs !== null || window.catrun.failed), { timeout: kLong });
  assert.equal(await page.evaluate(() => window.catrun.failed), false, 'the game did not start');
  return page;
}

// The game's value of a runner expression, parsed.
async function read(page, expr) {
  const text = await page.evaluate((e) => Module.ccall('catrun_read', 'string', ['string'], [e]), expr);
  assert.notEqual(text, '', `cannot read ${expr}`);
  return JSON.parse(text);
}

async function until(page, expr, wanted, what) {
  const deadline = Date.now() + kLong;
  for (;;) {
    const value = await read(page, expr);
    if (JSON.stringify(value) === JSON.stringify(wanted)) return;
    if (Date.now() > deadline) assert.fail(`${what}: ${expr} is ${JSON.stringify(value)}, not ${JSON.stringify(wanted)}`);
    await new Promise((ok) => setTimeout(ok, 100));
  }
}

// Design pixels are the page's CSS pixels at 1280 x 720.
async function centre(page, controlPath) {
  const [x, y, w, h] = await read(page, `${controlPath}.rect`);
  return { x: x + w / 2, y: y + h / 2 };
}

async function tap(page, controlPath) {
  const at = await centre(page, controlPath);
  await page.touchscreen.tap(at.x, at.y);
}

async function swipe(page, from, dx, dy) {
  await page.touchscreen.touchStart(from.x, from.y);
  for (let i = 1; i <= 6; i++) await page.touchscreen.touchMove(from.x + (dx * i) / 6, from.y + (dy * i) / 6);
  await page.touchscreen.touchEnd();
}

// What the canvas shows: the share of pixels that are not near black, and
// how many distinct colours (coarsely) it has. Kept as a PNG for a person.
async function look(page, name) {
  const png = PNG.sync.read(await page.screenshot({ type: 'png' }));
  fs.writeFileSync(path.join(shots, `${name}.png`), PNG.sync.write(png));
  let lit = 0;
  const colours = new Set();
  for (let i = 0; i < png.data.length; i += 4) {
    const [r, g, b] = [png.data[i], png.data[i + 1], png.data[i + 2]];
    if (r + g + b > 60) lit++;
    colours.add(((r >> 4) << 8) | ((g >> 4) << 4) | (b >> 4));
  }
  return { lit: lit / (png.width * png.height), colours: colours.size, png };
}

function differingShare(a, b) {
  let differ = 0;
  for (let i = 0; i < a.data.length; i += 4) {
    if (Math.abs(a.data[i] - b.data[i]) + Math.abs(a.data[i + 1] - b.data[i + 1]) + Math.abs(a.data[i + 2] - b.data[i + 2]) > 30) differ++;
  }
  return differ / (a.width * a.height);
}

async function frames(page, n) {
  await page.evaluate((count) => new Promise((ok) => {
    let left = count;
    const step = () => (--left <= 0 ? ok() : requestAnimationFrame(step));
    requestAnimationFrame(step);
  }), n);
}

test('the game plays in the browser: menu, a run by touch, the background, a reload', { timeout: 10 * kLong }, async () => {
  const context = await browser.createBrowserContext();
  let page = await openGame(context);
  assert.match(await page.evaluate(() => {
    const gl = document.createElement('canvas').getContext('webgl2');
    return gl ? gl.getParameter(gl.VERSION) : 'none';
  }), /WebGL 2\.0/);

  // The menu's first frame is drawn, not black.
  const timing = await page.evaluate(() => ({ first: window.catrun.firstFrameMs, data: performance.getEntriesByType('resource')
    .filter((r) => r.name.endsWith('.data') || r.name.endsWith('.wasm')).map((r) => Math.round(r.responseEnd)) }));
  console.log(`# the menu's first frame: ${Math.round(timing.first)} ms after the page's start (data and code loaded at ${timing.data.join(', ')} ms)`);
  await frames(page, 5);
  const menu = await look(page, 'menu');
  assert.ok(menu.lit > 0.2 && menu.colours > 40, `the menu looks empty: ${JSON.stringify({ lit: menu.lit, colours: menu.colours })}`);
  assert.equal(await read(page, 'Menu.shown'), true);
  assert.equal(await read(page, 'G.first_play'), true, 'a fresh page starts as a first start');
  assert.equal(await read(page, 'G.Control_swipe_type'), false);

  // Play by a touch.
  await tap(page, 'Menu/play');
  await until(page, 'G.in_game', true, 'a touch on Play starts a run');

  // A few seconds of the run are drawn, and the tunnel moves.
  await new Promise((ok) => setTimeout(ok, 1500));
  const early = await look(page, 'run-early');
  await new Promise((ok) => setTimeout(ok, 2500));
  const run = await look(page, 'run');
  assert.ok(run.lit > 0.2 && run.colours > 40, `the run looks empty: ${JSON.stringify({ lit: run.lit, colours: run.colours })}`);
  assert.ok(differingShare(menu.png, run.png) > 0.1, 'the run looks like the menu');
  assert.ok(differingShare(early.png, run.png) > 0.02, 'the run stands still');
  assert.equal(await read(page, 'G.in_game'), true);

  // A swipe steps the cat: the first run's lessons ask for the control type
  // (swipes, by a touch), then for a step to the right.
  await until(page, 'loc/POFirst/Lesson/Button_swipe.shown', true, 'the first lesson asks for the control type');
  await tap(page, 'loc/POFirst/Lesson/Button_swipe');
  await until(page, 'G.Control_swipe_type', true, 'a touch picks swipes');
  await until(page, 'G.first_control_access', true, 'the step lesson opens the control');
  assert.equal(await read(page, 'cat.napravlenie'), 0);
  await swipe(page, { x: 900, y: 400 }, 160, 0);
  await until(page, 'cat.napravlenie', -1, 'a swipe to the right steps the cat');
  await look(page, 'step');

  // The page goes to the background: the run pauses with its pause menu, saved.
  const persistedBefore = await page.evaluate(() => window.catrun.persisted);
  await page.evaluate(() => {
    Object.defineProperty(document, 'visibilityState', { value: 'hidden', configurable: true });
    document.dispatchEvent(new Event('visibilitychange'));
  });
  await until(page, 'HUD/pausemenu.shown', true, 'the background opens the pause menu');
  assert.equal(await read(page, 'engine.paused'), true);
  await page.waitForFunction((n) => window.catrun.persisted > n, { timeout: kLong }, persistedBefore);
  await page.evaluate(() => { delete document.visibilityState; });
  await frames(page, 3);
  await look(page, 'pause');

  // A reload keeps the save: the first start is over, the progress is there.
  const coins = await read(page, 'G.coins');
  await page.reload();
  await page.waitForFunction(() => window.catrun && window.catrun.firstFrameMs !== null, { timeout: kLong });
  await until(page, 'G.Control_swipe_type', true, 'the reload finds the control type picked before');
  assert.equal(await read(page, 'G.coins'), coins);
  await context.close();
});

// The scenario scripts, run by the page's script runner and by the native
// catrun: the same output and the same exit status.
const scenarios = ['tutorial_first_run', 'fresh_start', 'runner_play', 'runner_time', 'run_lanes', 'run_input_swipe', 'run_jump', 'pickup_coins', 'hazard_pit',
  'pause_countdown', 'death_continue_once', 'shop_craft_and_equip', 'market_random_two', 'timeshift_stay_and_return',
  'shop_damaged_file_mended', 'score_timing', 'malformed_bad_command'];

test('scenario scripts give the same results in the page as natively', { timeout: 10 * kLong }, async () => {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.goto(`${base}?runner`);
  await page.waitForFunction(() => window.catrun && window.catrun.runnerReady, { timeout: kLong });
  const dir = path.join(repo, 'tests/scenarios');
  let printed = 0;
  for (const name of scenarios) {
    const runs = [path.join(dir, `${name}.cat`)];
    if (fs.existsSync(path.join(dir, 'next', `${name}.cat`))) runs.push(path.join(dir, 'next', `${name}.cat`));
    const nativeData = fs.mkdtempSync(path.join(os.tmpdir(), 'catrun-native-'));
    for (const [i, file] of runs.entries()) {
      const args = ['--headless', '--seed', '1', '--script'];
      let nativeOut = '', nativeRc = 0;
      try {
        nativeOut = execFileSync(native, [...args, file, '--user-data', nativeData], {
          encoding: 'utf8', stdio: ['ignore', 'pipe', 'ignore'], env: { ...process.env, SDL_AUDIODRIVER: 'dummy' } });
      } catch (e) {
        nativeOut = e.stdout;
        nativeRc = e.status;
      }
      const web = await page.evaluate((text, argv) => {
        FS.mkdirTree('/scripts');
        FS.writeFile('/scripts/s.cat', text);
        window.catrun.output.length = 0;
        const rc = Module.ccall('catrun_run_script', 'number', ['string'], [argv]);
        return { rc, out: window.catrun.output.join('\n') };
      }, fs.readFileSync(file, 'utf8'), `${args.join(' ')} /scripts/s.cat --user-data /run/${name}`);
      assert.equal(web.rc, nativeRc, `${name} (${i ? 'second start' : 'first start'}): exit ${web.rc} in the page, ${nativeRc} natively`);
      assert.equal(web.out.trim(), nativeOut.trim(), `${name}: the page printed otherwise`);
      printed += web.out.trim() ? 1 : 0;
    }
    fs.rmSync(nativeData, { recursive: true, force: true });
  }
  assert.ok(printed >= 2, 'the scripts that print printed nothing');
  await context.close();
});

process.on('exit', () => console.log(`screenshots of the browser tests: ${shots}`));
