#!/bin/sh
# Stands in for the GRIB2 converter in tests: records its arguments, then does what the mode says.
#   NIMBRAVA_FAKE_GRIB2CSV_ARGS  file that receives the arguments, one per line
#   NIMBRAVA_FAKE_GRIB2CSV_MODE  write (default), fail, nocsv or hang
if [ -n "$NIMBRAVA_FAKE_GRIB2CSV_ARGS" ]; then
  printf '%s\n' "$@" > "$NIMBRAVA_FAKE_GRIB2CSV_ARGS"
fi
out=""
while [ $# -gt 0 ]; do
  if [ "$1" = "-csv" ] && [ $# -gt 1 ]; then
    out="$2"
    shift
  fi
  shift
done
case "${NIMBRAVA_FAKE_GRIB2CSV_MODE:-write}" in
  write)
    echo "1 of 1 records written"
    {
      printf '"2026-12-13 12:00:00","2026-12-13 12:00:00","TMP","500 mb",8.5,50,251.2\n'
      printf '"2026-12-13 12:00:00","2026-12-13 12:00:00","UGRD","500 mb",8.5,50,10\n'
      printf '"2026-12-13 12:00:00","2026-12-13 12:00:00","VGRD","500 mb",8.5,50,0\n'
    } > "$out"
    ;;
  fail)
    echo "cannot read the file" >&2
    exit 3
    ;;
  nocsv)
    echo "no records"
    ;;
  hang)
    exec sleep 60
    ;;
esac
