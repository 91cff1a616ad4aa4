"""Prints where the Python of an install prefix looks for modules (argv[1] is the prefix)."""
import os
import sys
import sysconfig

prefix = os.path.normpath(sys.argv[1])
schemes = sysconfig.get_scheme_names()
# Debian's interpreter reads /usr/lib/python3/dist-packages (its packages) and
# /usr/local/lib/python3.X/dist-packages; any other prefix is laid out as Python's own.
if prefix == "/usr" and "deb_system" in schemes:
    scheme, base = "deb_system", prefix
elif prefix == "/usr/local" and "posix_local" in schemes:
    scheme, base = "posix_local", "/usr"
else:
    scheme, base = "posix_prefix", prefix
print(sysconfig.get_path("platlib", scheme, vars={"base": base, "platbase": base}))
