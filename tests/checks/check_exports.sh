#!/bin/sh
# Usage: check_exports.sh PLUGIN.so...
# Fails unless each plug-in defines exactly the two exports in its dynamic symbol table and needs
# nothing of the program model (block classes, their type records, NcPoint) from its host.
status=0
for lib in "$@"; do
  defined=$(nm -D --defined-only "$lib" | awk '{ print $NF }' | sort | tr '\n' ' ')
  if [ "$defined" != "CheckNcCode GetPluginInfo " ]; then
    echo "$lib defines: $defined"
    status=1
  fi
  undefined=$(nm -D --undefined-only "$lib" | awk '{ print $NF }' | grep -E 'KvNc|NcPoint')
  if [ -n "$undefined" ]; then
    echo "$lib needs from its host: $undefined"
    status=1
  fi
done
exit $status
