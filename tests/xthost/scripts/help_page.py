"""Shows help() on a function of xwf, which runs a pager when standard
output is a terminal: under xthost it must not."""
import xwf
from unused_entry_points import *  # the entry points this script leaves alone


def XT_Init(version, flags, window, license):
    help(xwf.Read)
