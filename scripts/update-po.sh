#!/usr/bin/env bash
# Brings the texts marked in the code into the catalogues: po/cipovar.pot, the template a new
# translation starts from, and po/en.po, where new texts arrive untranslated and texts gone from
# the code are dropped. Translate the new entries in po/en.po (msgstr) afterwards; the catalogue
# test fails while one is missing.
#   scripts/update-po.sh                   both files
#   scripts/update-po.sh --template FILE   only a fresh template, into FILE (the test's check)
set -euo pipefail
cd "$(dirname "$0")/.."
template=po/cipovar.pot
only_template=false
if [ "${1:-}" = --template ]; then
  template=$2
  only_template=true
fi
mapfile -t sources < <(git ls-files -c -o --exclude-standard 'src/*.cpp' 'src/*.h' | LC_ALL=C sort)
xgettext --language=C++ --from-code=UTF-8 --keyword= --keyword=Tr \
  --keyword=TrPlural:2,3 --keyword=TrMark --add-location=file --sort-by-file \
  --package-name=cipovar --msgid-bugs-address= --no-wrap -o "$template" "${sources[@]}" \
  2> >(grep -v -e 'msgid-bugs-address' -e 'Makevars' -e 'MSGID_BUGS_ADDRESS' -e 'command line option' >&2)
# xgettext dates the template; the date would make every run a change.
sed -i '/^"POT-Creation-Date:/d' "$template"
$only_template && exit 0
msgmerge --quiet --update --no-fuzzy-matching --backup=off --no-wrap po/en.po "$template"
msgattrib --no-obsolete --no-wrap -o po/en.po po/en.po
