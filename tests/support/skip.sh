# shellcheck shell=sh
# Sourced by the checks that need a tool or a build: `skip WHAT...` ends a check that cannot run
# here, naming what it lacks. A developer's own ctest skips it (status 77, SKIP_RETURN_CODE); under
# `make test` (TVK_TOOLS_REQUIRED=1), which installs every tool and makes every build first, a lack
# is a fault and the check fails.
skip() {
    echo "$*"
    if [ -n "${TVK_TOOLS_REQUIRED:-}" ]; then
        echo "make test provides it (TVK_TOOLS_REQUIRED): failed rather than skipped"
        exit 1
    fi
    exit 77
}
