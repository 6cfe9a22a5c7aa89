#!/bin/sh
# The notices of what an artefact links, made from the one table libraries.txt beside this script:
#   notices.sh text ARTEFACT       the artefact's notices (windows: LICENSES.txt, web: the page's
#                                  credits): the show's own licence, then each library's name,
#                                  version, licence and the licence's full text
#   notices.sh copyright           debian/copyright, naming the libraries the packages link
#   notices.sh unlisted ARTEFACT   the link names read on stdin (one a line) that no row of the
#                                  artefact lists; status 1 when there is one
# A licence's text is the copyright file of the Debian package the table names (DOC_DIR, default
# /usr/share/doc).
set -eu
here=$(cd "$(dirname "$0")" && pwd)
table=$here/libraries.txt
license=$here/../../LICENSE
doc=${DOC_DIR:-/usr/share/doc}
mode=${1:-}
artefact=${2:-}

# The rows of an artefact, fields joined by tabs: name, version, licence, text, links.
rows() {
    awk -F'|' -v want="$1" '
        /^#/ || NF < 6 { next }
        {
            for (i = 1; i <= NF; i++) { gsub(/^[ \t]+|[ \t]+$/, "", $i) }
            n = split($1, kinds, ",")
            for (k = 1; k <= n; k++) if (kinds[k] == want) { print $2 "\t" $3 "\t" $4 "\t" $5 "\t" $6; next }
        }' "$table"
}

case $mode in
text)
    [ -n "$artefact" ] || { echo "usage: notices.sh text ARTEFACT" >&2; exit 2; }
    rows "$artefact" | grep -q . || { echo "notices.sh: no library of $artefact in $table" >&2; exit 1; }
    version=$(sed -n 's/^project(tvkwin VERSION \([0-9.]*\).*/\1/p' "$here/../../CMakeLists.txt")
    echo "tvk/win $version: the programs and every data file are under the Expat licence below."
    echo "They link the libraries listed after it, each under its own licence, whose full text"
    echo "follows its name (the copyright file of the library's Debian source package)."
    echo
    echo "==== tvk/win $version: Expat"
    echo
    cat "$license"
    rows "$artefact" | while IFS="$(printf '\t')" read -r name version licence text links; do
        [ "$licence" = system ] && continue
        [ -f "$doc/$text/copyright" ] || { echo "notices.sh: no $doc/$text/copyright (install $text)" >&2; exit 1; }
        echo
        echo "==== $name $version: $licence (Debian's $text)"
        echo
        cat "$doc/$text/copyright"
    done
    ;;
copyright)
    # The header with the packages' libraries in place of @LIBRARIES@, then the licence's text.
    libraries=$(rows deb | cut -f1,3 | sed 's/\t\(.*\)/ (\1)/; s/^/  /')
    awk -v libraries="$libraries" '$0 == "@LIBRARIES@" { print libraries; next } { print }' "$here/copyright.head"
    sed -n '3,$p' "$license" | sed 's/^$/./; s/^/ /'
    ;;
unlisted)
    [ -n "$artefact" ] || { echo "usage: notices.sh unlisted ARTEFACT < names" >&2; exit 2; }
    patterns=$(rows "$artefact" | cut -f5 | tr ' ' '\n' | grep .)
    status=0
    while read -r name; do
        [ -n "$name" ] || continue
        listed=no
        for pattern in $patterns; do
            # shellcheck disable=SC2254
            case $name in $pattern) listed=yes; break ;; esac
        done
        [ $listed = yes ] || { echo "$name"; status=1; }
    done
    exit $status
    ;;
*)
    echo "usage: notices.sh text ARTEFACT | copyright | unlisted ARTEFACT" >&2
    exit 2
    ;;
esac
