"""Prints every leaf of a JSON document as 'path value', one a line, so that
a test can check the program's JSON through a second parser: numbers in
Python's repr (the shortest text that reads back as the same double)."""
import json
import sys


def walk(path, value):
    if isinstance(value, dict):
        for key, item in value.items():
            walk(path + "/" + key, item)
    elif isinstance(value, list):
        print(path, "#", len(value))
        for index, item in enumerate(value):
            walk(path + "/" + str(index), item)
    else:
        print(path, repr(value) if isinstance(value, float) else value)


with open(sys.argv[1], encoding="utf-8") if sys.argv[1] != "-" else sys.stdin as source:
    walk("", json.load(source))
