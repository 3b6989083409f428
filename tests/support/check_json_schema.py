#!/usr/bin/env python3
"""Checks JSON files against a JSON Schema (draft 2020-12) with Debian's python3-jsonschema.

    check_json_schema.py SCHEMA FILE...

Prints one line per problem, naming the file and where in it; status 0 when every file is
valid, 1 when one is not, 2 when the schema itself is not.
"""
import json
import sys

import jsonschema


def main(arguments):
    if len(arguments) < 2:
        print("usage: check_json_schema.py SCHEMA FILE...", file=sys.stderr)
        return 2
    with open(arguments[0], encoding="utf-8") as schema_file:
        schema = json.load(schema_file)
    try:
        jsonschema.Draft202012Validator.check_schema(schema)
    except jsonschema.SchemaError as error:
        print(f"{arguments[0]}: not a valid schema: {error.message}", file=sys.stderr)
        return 2
    validator = jsonschema.Draft202012Validator(schema)
    status = 0
    for path in arguments[1:]:
        try:
            with open(path, encoding="utf-8") as document_file:
                document = json.load(document_file)
        except (OSError, ValueError) as error:
            print(f"{path}: {error}", file=sys.stderr)
            status = 1
            continue
        for error in sorted(validator.iter_errors(document), key=lambda e: list(e.absolute_path)):
            where = "/".join(str(part) for part in error.absolute_path) or "(top)"
            print(f"{path}: {where}: {error.message}", file=sys.stderr)
            status = 1
    return status


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
