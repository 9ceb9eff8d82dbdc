#!/usr/bin/env bash
# The screenshot docs/libreoffice-writer.png: LibreOffice Writer under Xvfb
# with quillem.oxt in a throwaway profile, showing a Tibetan paragraph
# (bo-CN) with a misspelling (the spell checker's red wave) and a syllable
# that the context check suspects (the proofreader's mark in LibreOffice's
# own colour). Needs the full libreoffice-writer (its window), xvfb and
# imagemagick.
#   libreoffice/screenshot.sh BUILD
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "$1" && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
chmod 777 "$scratch"
export HOME=$scratch
profile=file://$scratch/profile
# unopkg refuses a user profile to root.
as_user=()
[ "$(id -u)" -ne 0 ] || as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
cp "$build/libreoffice/quillem.oxt" "$scratch/"
"${as_user[@]}" unopkg add --suppress-license "-env:UserInstallation=$profile" "$scratch/quillem.oxt"
# A line of development text with ཐབས written ཐབསས, and འབེབ, which the
# context check takes for འབེབས.
paragraph="ཁེ་ལས་བསྐྱར་འཛུགས་དང་ཐབསས་ཇུས་གཏན་འབེབ་དང་མ་རྩ་ཚོད་འཛིན་བཅས་འདུ་བར་མ་ཟད།"
cat > "$scratch/sample.fodt" <<FODT
<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
  xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0"
  xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
  xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0"
  xmlns:svg="urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0"
  office:version="1.3" office:mimetype="application/vnd.oasis.opendocument.text">
 <office:font-face-decls>
  <style:font-face style:name="Tibetan Machine Uni" svg:font-family="'Tibetan Machine Uni'"/>
 </office:font-face-decls>
 <office:automatic-styles>
  <style:style style:name="P1" style:family="paragraph">
   <style:text-properties style:font-name-complex="Tibetan Machine Uni" style:font-size-complex="26pt"
     style:language-complex="bo" style:country-complex="CN" fo:language="bo" fo:country="CN"/>
  </style:style>
 </office:automatic-styles>
 <office:body><office:text><text:p text:style-name="P1">$paragraph</text:p></office:text></office:body>
</office:document>
FODT
out=$root/docs/libreoffice-writer.png
chmod 666 "$scratch/sample.fodt"
xvfb-run -a -s "-screen 0 1100x560x24" bash -c "
  soffice '-env:UserInstallation=$profile' --norestore --nologo --writer '$scratch/sample.fodt' &
  office=\$!
  sleep 40
  import -window root '$scratch/shot.png'
  kill \$office
  wait \$office || true
"
cp "$scratch/shot.png" "$out"
echo "wrote $out"
