#!/usr/bin/env bash
# Adds a deb-src entry for the Debian archive this machine already uses, so that
# apt-get source works; does nothing when there is one. Run as root.
set -euo pipefail

if ! grep -rqs '^Types:.*deb-src\|^deb-src' /etc/apt/sources.list /etc/apt/sources.list.d/; then
  src_list=/etc/apt/sources.list.d/qel-deb-src.sources
  if [ -f /etc/apt/sources.list.d/debian.sources ]; then
    sed 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources > "$src_list"
  else
    grep '^deb ' /etc/apt/sources.list | sed 's/^deb /deb-src /' > /etc/apt/sources.list.d/qel-deb-src.list
  fi
  apt-get update
fi
