"""Command-line checks shared by the Python tools in this folder.

`check(doc, argv, most)` answers -h or --help with `doc` on standard output and exit 0, and
stops with exit 1 and a message on standard error when there are more than `most` arguments
or an argument starts with "-" without being one of `options`, so that a mistyped option is
never taken for a folder to write into.
"""
import sys


def check(doc, argv, most, options=()):
    args = argv[1:]
    if any(a in ("-h", "--help") for a in args):
        sys.stdout.write(doc.strip("\n") + "\n")
        sys.exit(0)
    name = argv[0].rsplit("/", 1)[-1]
    for a in args:
        if a.startswith("-") and a not in options:
            sys.stderr.write("%s: unknown option %s (try --help)\n" % (name, a))
            sys.exit(1)
    if len(args) > most:
        sys.stderr.write("%s: too many arguments (try --help)\n" % name)
        sys.exit(1)
