#!/usr/bin/env bash
# The screenshot docs/hunspell-writer.png: LibreOffice Writer under Xvfb with
# the .oxt in a throwaway profile, showing a Tibetan paragraph (bo-CN) with
# its misspellings underlined. Needs the full libreoffice-writer (its window),
# xvfb and imagemagick.
#   hunspell/screenshot.sh BUILD
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "$1" && pwd)
oxt=$(ls "$build"/quillem-bo-*.oxt)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
chmod 777 "$scratch"
export HOME=$scratch
profile=file://$scratch/profile
as_user=()
[ "$(id -u)" -ne 0 ] || as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
cp "$oxt" "$scratch/"
"${as_user[@]}" unopkg add --suppress-license "-env:UserInstallation=$profile" "$scratch/$(basename "$oxt")"
paragraph=$(cat "$root/tests/hunspell/paragraph.txt")
cat > "$scratch/sample.fodt" <<FODT
<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
  xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0"
  xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
  xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0"
  office:version="1.3" office:mimetype="application/vnd.oasis.opendocument.text">
 <office:font-face-decls>
  <style:font-face style:name="Tibetan Machine Uni" svg:font-family="'Tibetan Machine Uni'" xmlns:svg="urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0"/>
 </office:font-face-decls>
 <office:automatic-styles>
  <style:style style:name="P1" style:family="paragraph">
   <style:text-properties style:font-name-complex="Tibetan Machine Uni" style:font-size-complex="24pt"
     style:language-complex="bo" style:country-complex="CN" fo:language="bo" fo:country="CN"/>
  </style:style>
 </office:automatic-styles>
 <office:body><office:text><text:p text:style-name="P1">$paragraph</text:p></office:text></office:body>
</office:document>
FODT
out=$root/docs/hunspell-writer.png
xvfb-run -a -s "-screen 0 1100x560x24" bash -c "
  soffice '-env:UserInstallation=$profile' --norestore --nologo --writer '$scratch/sample.fodt' &
  office=\$!
  sleep 25
  import -window root '$out'
  kill \$office
  wait \$office || true
"
echo "wrote $out"
