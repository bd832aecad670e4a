#!/usr/bin/env bash
# The browser tests: the web build (tools/web.sh --build-only) in Debian's
# headless Chromium, driven by puppeteer-core from npm at the versions of
# tests/web/package-lock.json (no browser is downloaded), against a server on
# 127.0.0.1, with the native catrun of build-test/ to compare scripts with.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/web.sh --build-only
if [ ! -f build-test/build.ninja ]; then
  cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCATRUN_TESTS=ON >/dev/null
fi
cmake --build build-test --target catrun
(cd tests/web && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error)
CATRUN_PAGE=build-web/game CATRUN_NATIVE=build-test/catrun node --test tests/web/browser.test.mjs
