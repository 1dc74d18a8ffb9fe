#!/usr/bin/env python3
"""Reads the given .xlsx files back with openpyxl, a reader of its own, and prints them as one
JSON object by path: per sheet its name, the frozen cell, the column widths and every row as
cells with their text, fill colour (solid fills only) and whether the text wraps."""
import json
import sys

from openpyxl import load_workbook


def cel(c):
    vulling = c.fill.fgColor.rgb if c.fill is not None and c.fill.fill_type == "solid" else None
    return {
        "tekst": "" if c.value is None else str(c.value),
        "vulling": vulling,
        "omloop": bool(c.alignment.wrap_text),
    }


def blad(ws):
    return {
        "naam": ws.title,
        "bevroren": ws.freeze_panes,
        "breedtes": {letter: dim.width for letter, dim in ws.column_dimensions.items()},
        "regels": [[cel(c) for c in regel] for regel in ws.iter_rows()],
    }


json.dump({pad: [blad(ws) for ws in load_workbook(pad).worksheets] for pad in sys.argv[1:]},
          sys.stdout, ensure_ascii=False)
