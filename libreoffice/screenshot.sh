#!/usr/bin/env bash
# The screenshot docs/libreoffice-writer.png: Writer with quillem.oxt, a
# misspelling with the spell checker's red wave and a syllable that the
# context check suspects with the proofreader's mark (see
# tools/writer-screenshot for what it needs).
#   libreoffice/screenshot.sh BUILD
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# A line of development text with ཐབས written ཐབསས, and འབེབ, which the
# context check takes for འབེབས.
"$root/tools/writer-screenshot" "$1/libreoffice/quillem.oxt" \
    "ཁེ་ལས་བསྐྱར་འཛུགས་དང་ཐབསས་ཇུས་གཏན་འབེབ་དང་མ་རྩ་ཚོད་འཛིན་བཅས་འདུ་བར་མ་ཟད།" "$root/docs/libreoffice-writer.png"
