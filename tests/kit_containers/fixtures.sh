#!/bin/bash
# The resource folder of the container tests (T:\kit_containers inside
# Wine): styles that add to the program's own.
set -euo pipefail
cat > "$1/60001.xml" <<'XML'
<?xml version="1.0" encoding="UTF-8"?>
<style>
  <class name="fx_margins53" x-margin="5" y-margin="3"/>
  <class name="fx_margin10" margin="10"/>
  <class name="fx_wordbreak" textmode="10"/>
  <class name="fx_alpha255" alphatxt="255"/>
  <class name="fx_alpha100" alphatxt="100"/>
  <class name="fx_hoverbg" crbg="0000FF" crbghover="00FF00"/>
  <class name="fx_hovertext" crtext="000000" crhover="FF0000" hoverfont="0004" crdisabled="808080"/>
  <class name="fx_gdiplusbg" crbg="FF0000" bggdiplus="1" alphabg="128"/>
  <class name="fx_skinned" skin="close"/>
  <class name="fx_plainskin" skin="title_bg"/>
  <class name="fx_noskin" skin="fx_no_such_skin"/>
  <class name="fx_text" crtext="FFFFFF" crbg="203040" textmode="25" font="0000"/>
  <class name="fx_font" font="0600"/>
  <class name="fx_hoverfont" hoverfont="0600"/>
  <class name="fx_gdiplustext" crtext="FFFFFF" gdiplus="1" textmode="25"/>
  <class name="fx_force" textmode="24"/>
  <class name="fx_gdimeasure" gdipluscalctxt="1"/>
  <class name="fx_bottom" crtext="000000" textmode="28"/>
  <class name="fx_bottom_plain" crtext="000000" textmode="28" yhresizedisable="1"/>
  <class name="fx_top" crtext="000000" textmode="20"/>
  <class name="fx_top_plain" crtext="000000" textmode="20" yhresizedisable="1"/>
  <class name="fx_centre" crtext="000000" textmode="24"/>
  <class name="fx_shadow" crtext="FFFFFF" textmode="20" shadow="1" crshadow="FF0000"/>
</style>
XML
