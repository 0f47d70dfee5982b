#!/bin/bash
# The resource folder of the rich-text, shape and tab tests (T:\kit_richtext
# inside Wine): styles that add to the program's own.
set -euo pipefail
cat > "$1/60001.xml" <<'XML'
<?xml version="1.0" encoding="UTF-8"?>
<style>
  <class name="rt_gdi" textmode="0"/>
  <class name="rt_gdiplus" gdiplus="1" textmode="0"/>
  <class name="rt_vcenter" textmode="4"/>
  <class name="rt_vcenter_plus" textmode="4" gdiplus="1"/>
  <class name="rt_bottom" textmode="8"/>
  <class name="rt_center" textmode="1"/>
  <class name="rt_alpha255" gdiplus="1" alphatxt="255"/>
  <class name="rt_alpha128" gdiplus="1" alphatxt="128"/>
  <class name="rt_states" crtext="000000" crhover="FF0000" crdisabled="808080" font="0004" crbg="0000FF" crbghover="00FF00"/>
  <class name="rt_states_plus" crtext="000000" crhover="FF0000" crdisabled="808080" font="0004" crbg="0000FF" crbghover="00FF00" gdiplus="1"/>
  <class name="rt_red_on_green" crtext="FF0000" crbg="00FF00" textmode="0"/>
  <class name="rt_red_on_green_plus" crtext="FF0000" crbg="00FF00" textmode="0" gdiplus="1"/>
  <class name="rt_ellipsis_plus" textmode="8020" gdiplus="1"/>
  <class name="rt_link" crtext="0000FF" crhover="FF00FF"/>
  <class name="rt_hoverbg" crtext="000000" crhover="000000" crbg="FFFFFF" crbghover="00FF00"/>
  <class name="rt_shape" crbg="FF0000" alphabg="255"/>
  <class name="rt_tabs" crtext="000000" x-margin="0" y-margin="0"/>
  <class name="rt_tabs_margin" x-margin="6" y-margin="4"/>
  <class name="rt_sheet_tabs" crbg="E4EAF2" crtext="1F2A37" crhover="0B5394" x-margin="4" y-margin="4"/>
  <class name="rt_sheet_page" crbg="FFFFFF"/>
  <class name="rt_sheet_text" crtext="1F2A37" linespacing="22" spacing="2" x-margin="6" y-margin="4" crbg="F7F9FC"/>
  <class name="rt_sheet_blue" crtext="0060C0" crbg="DCE8F7" textmode="0"/>
  <class name="rt_sheet_glow" crtext="1F2A37" textmode="25"/>
  <class name="rt_hint0" crtext="000000" gditxtrndhit="0"/>
  <class name="rt_hint99" crtext="000000" gditxtrndhit="99"/>
</style>
XML
