// Lighthouse on the built page as web/serve.mjs serves it, once as a phone and once as a
// desktop, driving the machine's Chromium. Slow, so not among tests/: `npm run lighthouse` (or
// web/test.sh lighthouse). The reports go to build/lighthouse/; SITE names another folder.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFile, execFileSync } from 'node:child_process';
import { mkdir, readFile } from 'node:fs/promises';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { promisify } from 'node:util';

import { serveFolder } from './serve.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const root = join(here, '..');
const site = process.env.SITE ?? join(root, 'build', 'web');
const reports = join(root, 'build', 'lighthouse');

// The lowest score of each category that the page has to reach.
const lowest = {
  mobile: { performance: 85, accessibility: 100, 'best-practices': 100, seo: 100 },
  desktop: { performance: 95, accessibility: 100, 'best-practices': 100, seo: 100 },
};

function chromiumPath() {
  try {
    return execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim();
  } catch {
    return null;
  }
}

test('Lighthouse scores the page as a phone and as a desktop', async (t) => {
  const chromium = chromiumPath();
  if (!chromium) {
    t.skip('no chromium on the PATH');
    return;
  }
  await mkdir(reports, { recursive: true });
  const server = await serveFolder(site, 0);
  t.after(() => server.close());
  const address = `http://127.0.0.1:${server.address().port}/`;
  // Root may run Chromium only without its sandbox.
  const flags = ['--headless', ...(process.getuid?.() === 0 ? ['--no-sandbox'] : [])];

  for (const [formFactor, wanted] of Object.entries(lowest)) {
    await t.test(formFactor, async () => {
      const output = join(reports, formFactor);
      await promisify(execFile)(join(here, 'node_modules', '.bin', 'lighthouse'), [
        address, ...(formFactor === 'desktop' ? ['--preset=desktop'] : []),
        `--chrome-flags=${flags.join(' ')}`, '--output=json', '--output=html',
        `--output-path=${output}`, '--quiet',
      ], { env: { ...process.env, CHROME_PATH: chromium }, maxBuffer: 1 << 24 });
      const report = JSON.parse(await readFile(`${output}.report.json`, 'utf8'));
      assert.equal(report.runtimeError, undefined, JSON.stringify(report.runtimeError));
      const scores = Object.fromEntries(Object.keys(wanted)
        .map((id) => [id, Math.round(report.categories[id].score * 100)]));
      const failed = Object.values(report.audits)
        .filter((audit) => audit.score !== null && audit.score < 1 &&
          ['binary', 'numeric', 'metricSavings'].includes(audit.scoreDisplayMode))
        .map((audit) => `${audit.id} ${audit.displayValue ?? audit.score}`);
      t.diagnostic(`${formFactor}: ${JSON.stringify(scores)}; below full marks: ${failed.join(', ') || 'none'}`);
      for (const [id, score] of Object.entries(wanted)) {
        assert.ok(scores[id] >= score, `${formFactor} ${id}: ${scores[id]}, at least ${score} wanted`);
      }
    });
  }
});
