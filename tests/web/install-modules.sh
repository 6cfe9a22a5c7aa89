#!/bin/sh
# Installs the npm packages of the page tests (package-lock.json here, puppeteer-core) into DIR,
# again only when the lock file changed.
set -e
dir=$1
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../support/skip.sh"
command -v npm >/dev/null || skip "no npm (scripts/install-deps.sh test)"
mkdir -p "$dir"
if cmp -s "$here/package-lock.json" "$dir/package-lock.json" && [ -d "$dir/node_modules/puppeteer-core" ]; then
    exit 0
fi
cp "$here/package.json" "$here/package-lock.json" "$dir/"
cd "$dir"
npm ci --no-audit --no-fund --loglevel=error
