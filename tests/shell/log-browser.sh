#!/bin/sh
# Stands in for the user's web browser under Wine: records the address it
# was handed in a file beside itself.
printf '%s\n' "$1" >> "${0%.sh}.log"
