"""Asserts on the results file of the recipe's run (xthost --results), as a
CI step would: the run ended normally, no statement failed, and the report
table holds exactly the misnamed picture.

    python3 check_results.py RESULTS.json
"""
import json
import sys

with open(sys.argv[1], encoding="utf-8") as file:
    results = json.load(file)

problems = []


def expect(what, got, wanted):
    if got != wanted:
        problems.append(f"{what}: {got!r}, expected {wanted!r}")


expect("schema", results["schema"], "xthost-results/1")
expect("exit", results["exit"]["reason"], "done")
expect("failed statements", results["failed_statements"]["lines"], 0)
expect("X-Tension's own output", results["output"], [])
[volume] = results["volumes"]
expect("items passed to the script", volume["item_calls"], 4)
tables = {table["name"]: [item["path"] for item in table["items"]] for table in volume["report_tables"]}
expect("report tables", tables, {"Misnamed pictures": ["/Pictures/holiday.jpg"]})
expect("last message", results["messages"][-1], "misnamed_pictures.py: 3 pictures checked, 1 misnamed")

for problem in problems:
    print("check_results.py: " + problem)
sys.exit(1 if problems else 0)
