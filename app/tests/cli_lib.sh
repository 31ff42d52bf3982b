# What the command-line test scripts share; sourced with `name`, `lather` and `work` set.
# Starts the work folder afresh.
rm -rf "$work"
mkdir -p "$work"
fail() { echo "$name: $*" >&2; exit 1; }
# The value saved under key $2 in the data folder $1.
stored() { "$lather" store dump --data-dir "$1" | awk -F '\t' -v key="$2" '$1 == key { print $3 }'; }
