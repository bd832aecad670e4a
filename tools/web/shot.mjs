// Runs a script through the web page's script runner, rendered on WebGL 2
// in Debian's headless Chromium (as `catrun --gles ARGS --script FILE` runs
// it natively), prints what the runner printed and the wall time, and
// writes the PNG of its `shot /shot.png` (if any) to OUT.
//   node tools/web/shot.mjs PAGE_DIR SCRIPT OUT.png [catrun options...]
// e.g. node tools/web/shot.mjs build-web/game run.cat web.png --size 1280x720 --seed 1 --stats
import fs from 'node:fs';
import path from 'node:path';
import { createRequire } from 'node:module';
import { servePage } from './page_server.mjs';

const require = createRequire(new URL('../../tests/web/package.json', import.meta.url));
const puppeteer = (await import(require.resolve('puppeteer-core'))).default;
const [pageDir, script, out, ...options] = process.argv.slice(2);
if (!pageDir || !script || !out) {
  console.error('usage: node tools/web/shot.mjs PAGE_DIR SCRIPT OUT.png [catrun options...]');
  process.exit(2);
}
const { server, base } = await servePage(pageDir);
const browser = await puppeteer.launch({ executablePath: process.env.CHROMIUM || '/usr/bin/chromium', headless: true,
  args: ['--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader'] });
try {
  const page = await browser.newPage();
  await page.setViewport({ width: 1280, height: 720 });
  await page.goto(`${base}?runner`);
  await page.waitForFunction(() => window.catrun && window.catrun.runnerReady, { timeout: 120000 });
  const result = await page.evaluate((text, argv) => {
    FS.writeFile('/script.cat', text);
    const start = performance.now();
    const rc = Module.ccall('catrun_run_script', 'number', ['string'], [`--gles --user-data /shot-user ${argv} --script /script.cat`]);
    const ms = performance.now() - start;
    let png = null;
    try { png = Array.from(FS.readFile('/shot.png')); } catch (e) { /* the script took no shot */ }
    return { rc, ms, output: window.catrun.output, errors: window.catrun.errors, png };
  }, fs.readFileSync(script, 'utf8'), options.join(' '));
  for (const line of result.output) console.log(line);
  for (const line of result.errors) console.error(line);
  console.log(`page: the script ran in ${Math.round(result.ms)} ms of wall time, exit ${result.rc}`);
  if (result.png) fs.writeFileSync(out, Buffer.from(result.png));
  process.exitCode = result.rc;
} finally {
  await browser.close();
  server.close();
}
