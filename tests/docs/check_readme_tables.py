#!/usr/bin/env python3
"""Checks that the README's option table and the exit-status table of
docs/failures.md say what the manual page says: the manual page is their
source, so an edit to one without the other fails here.

    check_readme_tables.py MANPAGE README FAILURES
"""
import os
import re
import sys


def plain_roff(text):
    """Text of roff source with font changes and escapes taken out."""
    text = re.sub(r"\\f[BIRP]|\\c|\\&|\\%", "", text)
    for escape, char in (("\\-", "-"), ("\\(aq", "'"), ("\\(dq", '"'), ("\\e", "\\"), ("\\(en", "\u2013")):
        text = text.replace(escape, char)
    return " ".join(text.split())


def plain_markdown(cell):
    return " ".join(cell.replace("`", "").split())


def man_section(lines, name):
    """Lines of one .SH section, up to its first paragraph outside the list."""
    start = lines.index(f".SH {name}") + 1
    end = start
    while end < len(lines) and not lines[end].startswith((".SH", ".PP")):
        end += 1
    return lines[start:end]


def tagged_paragraphs(lines):
    """(tag, body lines) of each .TP item; .br starts a new body line."""
    items = []
    i = 0
    while i < len(lines):
        if lines[i] == ".TP":
            items.append((plain_roff(lines[i + 1]), [""]))
            i += 2
            continue
        if lines[i] == ".br":
            items[-1][1].append("")
        elif not lines[i].startswith('.\\"'):
            body = items[-1][1]
            body[-1] = plain_roff(body[-1] + " " + lines[i])
        i += 1
    return items


def man_tables(path):
    lines = open(path, encoding="ascii").read().splitlines()
    options = []
    for tag, body in tagged_paragraphs(man_section(lines, "OPTIONS")):
        option, _, value = tag.partition(" ")
        options.append([option, value, " ".join(body)])
    diagnostics = []
    for tag, body in tagged_paragraphs(man_section(lines, "DIAGNOSTICS")):
        fields = dict(line.split(": ", 1) for line in body)
        diagnostics.append([tag, fields.get("standard output"), fields.get("standard error"),
                            fields.get("exit status")])
    return options, diagnostics


def markdown_table(lines, header):
    """Rows of the Markdown table whose header row is `header`."""
    start = lines.index(header) + 2  # skip the header and its |---| line
    rows = []
    for line in lines[start:]:
        if not line.startswith("|"):
            break
        rows.append([plain_markdown(c) for c in re.split(r"(?<!\\)\|", line.strip())[1:-1]])
    return rows


def main():
    man_path, readme_path, failures_path = sys.argv[1:]
    options, diagnostics = man_tables(man_path)
    failures = 0
    for name, man_rows, path, header in (
        ("options", options, readme_path, "| option | value | meaning |"),
        ("exit statuses", diagnostics, failures_path,
         "| situation | standard output | standard error | exit |"),
    ):
        doc = os.path.relpath(path, os.path.dirname(os.path.dirname(man_path)))
        doc_rows = markdown_table(open(path, encoding="utf-8").read().splitlines(), header)
        if man_rows == doc_rows:
            print(f"ok   {doc} {name} table matches the manual page ({len(man_rows)} rows)")
            continue
        failures += 1
        print(f"FAIL {doc} {name} table differs from the manual page:")
        for i in range(max(len(man_rows), len(doc_rows))):
            man_row = man_rows[i] if i < len(man_rows) else None
            doc_row = doc_rows[i] if i < len(doc_rows) else None
            if man_row != doc_row:
                print(f"  row {i + 1}\n    manual page: {man_row}\n    {doc}: {doc_row}")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
