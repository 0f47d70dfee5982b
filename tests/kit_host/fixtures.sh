#!/bin/bash
# The resource folder of the host tests (T:\kit_host inside Wine): styles
# that add to the program's own, for the cases the program's styles do not
# show (hover colours, a translucent fill, a hand cursor).
set -euo pipefail
cat > "$1/60001.xml" <<'XML'
<?xml version="1.0" encoding="UTF-8"?>
<style>
  <class name="fx_hover" crbg="0000FF" crbghover="00FF00"/>
  <class name="fx_translucent" crbg="FF0000" bggdiplus="1" alphabg="128"/>
  <class name="fx_hand" cursor="hand"/>
</style>
XML
