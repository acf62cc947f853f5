#!/usr/bin/env python3
"""Reads kyrrun's reports back with clients written elsewhere, and prints what they found in one
plain form for the tests to compare.

  read_reports.py junit FILE XSD        junitparser's reading, after xmllint checks the schema
  read_reports.py gradescope FILE SCHEMA jsonschema's check, then the results
  read_reports.py csv FILE              Python's csv module's reading
"""
import csv
import json
import subprocess
import sys


def junit(path, xsd):
    # The schema first: junitparser reads much that no CI server would.
    subprocess.run(["xmllint", "--noout", "--schema", xsd, path], check=True,
                   stdout=subprocess.DEVNULL)
    from junitparser import JUnitXml, Error, Failure
    report = JUnitXml.fromfile(path)
    for suite in report:
        print(f"suite {suite.name} tests={suite.tests} failures={suite.failures} "
              f"errors={suite.errors}")
        names = [case.name for case in suite]
        if len(names) != len(set(names)):
            sys.exit(f"a test name repeats in {suite.name}")
        for case in suite:
            results = case.result
            if not results:
                print(f"  {case.name}: passed")
            for result in results:
                kind = ("failure" if isinstance(result, Failure)
                        else "error" if isinstance(result, Error) else "other")
                print(f"  {case.name}: {kind} {result.type}: {result.message}")
                for line in (result.text or "").splitlines():
                    print(f"    {line}")


def gradescope(path, schema_path):
    import jsonschema
    with open(path, encoding="utf-8") as f:
        results = json.load(f)
    with open(schema_path, encoding="utf-8") as f:
        schema = json.load(f)
    jsonschema.validate(results, schema)
    for key in ("score", "max_score", "execution_time", "output"):
        if key not in results:
            sys.exit(f"no {key}")
    total = sum(test["score"] for test in results["tests"])
    if abs(total - results["score"]) > 1e-9:
        sys.exit(f"score {results['score']} is not the sum of the tests' scores, {total}")
    print(f"score {results['score']} of {results['max_score']}")
    print(f"output {results['output']!r}")
    for test in results["tests"]:
        for key in ("name", "score", "max_score", "status", "output"):
            if key not in test:
                sys.exit(f"a test without {key}")
        print(f"  {test['name']}: {test['status']} {test['score']} of {test['max_score']}: "
              f"{test['output']!r}")


def spreadsheet(path):
    with open(path, "rb") as f:
        if not f.read(3) == b"\xef\xbb\xbf":
            sys.exit("no byte order mark")
    with open(path, encoding="utf-8-sig", newline="") as f:
        for row in csv.reader(f, strict=True):
            print(" | ".join(row))


if __name__ == "__main__":
    form = sys.argv[1]
    if form == "junit":
        junit(sys.argv[2], sys.argv[3])
    elif form == "gradescope":
        gradescope(sys.argv[2], sys.argv[3])
    else:
        spreadsheet(sys.argv[2])
