#!/bin/sh
# A stand-in for the scanner program in the tests: writes its arguments, one
# a line, to $FAKE_SCAN_LOG, then copies $FAKE_SCAN_IMAGE to -path/-name with
# the -filetype extension, under a hidden name first and renamed once whole.
# Without $FAKE_SCAN_IMAGE it scans nothing (a user who closes the scanner).
# Each run appends a line to $FAKE_SCAN_RUNS. With $FAKE_SCAN_EXIT it scans
# nothing and ends with that status, after printing $FAKE_SCAN_SAYS; with
# $FAKE_SCAN_OUTPUT_FIFO too, the file its output goes to is replaced by a
# FIFO first. With $FAKE_SCAN_STAY it stays open afterwards (as a scanner
# program not in quit mode), until it is ended.
[ -n "$FAKE_SCAN_RUNS" ] && echo run >> "$FAKE_SCAN_RUNS"
if [ -n "$FAKE_SCAN_LOG" ]; then
  for a in "$@"; do printf '%s\n' "$a"; done > "$FAKE_SCAN_LOG.part"
  mv "$FAKE_SCAN_LOG.part" "$FAKE_SCAN_LOG"
fi
path=; name=; type=
while [ $# -gt 0 ]; do
  case "$1" in
    -path) path=$2; shift ;;
    -name) name=$2; shift ;;
    -filetype) type=$2; shift ;;
  esac
  shift
done
if [ -n "$FAKE_SCAN_EXIT" ]; then
  if [ -n "$FAKE_SCAN_OUTPUT_FIFO" ]; then
    output=$(readlink "/proc/$$/fd/2") && rm -f "$output" && mkfifo "$output"
  fi
  [ -n "$FAKE_SCAN_SAYS" ] && echo "$FAKE_SCAN_SAYS" >&2
  exit "$FAKE_SCAN_EXIT"
fi
if [ -n "$FAKE_SCAN_IMAGE" ]; then
  cp "$FAKE_SCAN_IMAGE" "$path/.$name.part" && mv "$path/.$name.part" "$path/$name.$type"
fi
[ -n "$FAKE_SCAN_STAY" ] && exec sleep 600
exit 0
