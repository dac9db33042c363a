#!/usr/bin/python3
"""Prints a workbook as JSON for the export tests: every worksheet's name, its non-empty cells (type,
value, the value's shortest text, number format) and the columns given a width of their own, in
characters as the spreadsheet shows them (the file stores them with the cell padding added)."""
import datetime
import json
import sys

import openpyxl


def cell_entry(cell):
    value = cell.value
    if isinstance(value, datetime.datetime):
        return {"kind": "date", "value": value.isoformat(), "format": cell.number_format}
    if isinstance(value, datetime.time):
        # a date-formatted serial below 1 is read as a time of day 0, 30/12/1899
        return {"kind": "date", "value": "1899-12-30T" + value.isoformat(), "format": cell.number_format}
    if isinstance(value, bool):
        return {"kind": "bool", "value": value, "format": cell.number_format}
    if isinstance(value, int):
        return {"kind": "int", "value": value, "text": repr(value), "format": cell.number_format}
    if isinstance(value, float):
        return {"kind": "float", "value": value, "text": repr(value), "format": cell.number_format}
    return {"kind": "text", "value": str(value), "format": cell.number_format}


def shown_width(stored):
    """Characters of a column whose stored width includes the padding (7-pixel digits, 5 pixels)."""
    pixels = int(stored * 7 + 0.5)
    return round((pixels - 5) / 7, 2)


def main(path):
    workbook = openpyxl.load_workbook(path)
    sheets = []
    for sheet in workbook.worksheets:
        cells = {}
        for row in sheet.iter_rows():
            for cell in row:
                if cell.value is not None:
                    cells[cell.coordinate] = cell_entry(cell)
        widths = {key: shown_width(dim.width) for key, dim in sheet.column_dimensions.items() if dim.customWidth}
        sheets.append({"name": sheet.title, "cells": cells, "widths": widths})
    json.dump({"sheets": sheets}, sys.stdout)


if __name__ == "__main__":
    main(sys.argv[1])
