"""The results file that `xthost --results FILE.json` writes, as objects.

Every member of the file is an attribute of the same name; lists of records
are lists of small frozen dataclasses. Members that a later xthost adds
(within schema "xthost-results/1") are kept in `Results.raw`, the parsed
JSON as it is."""
from __future__ import annotations

import json
import re
from dataclasses import dataclass, field
from typing import Any, Dict, List, Optional

SCHEMA = "xthost-results/1"
_DIAGNOSTIC = re.compile(r"xthost: (contract fault: |XWF_\w+ at )")


@dataclass(frozen=True)
class ItemPath:
    """An item of a volume: its ID and its path ("/Documents/report.txt")."""
    item: int
    path: str


@dataclass(frozen=True)
class Comment:
    item: int
    path: str
    text: str


@dataclass(frozen=True)
class ReportTable:
    name: str
    items: List[ItemPath]

    @property
    def paths(self) -> List[str]:
        return [entry.path for entry in self.items]


@dataclass(frozen=True)
class TypeSet:
    item: int
    path: str
    description: str
    status: int


@dataclass(frozen=True)
class CreatedItem:
    item: int
    path: str
    name: str
    parent: int
    size: int
    first_sector: int
    sha256: Optional[str] = None


@dataclass(frozen=True)
class Hash:
    item: int
    path: str
    primary: Optional[str]
    secondary: Optional[str]
    set_by_xtension: List[str]


@dataclass(frozen=True)
class Volume:
    number: int
    name: str
    file_system: str
    items: int
    skipped: bool
    items_done: int
    item_calls: int
    search_hits: int
    comments: List[Comment]
    report_tables: List[ReportTable]
    tagged: List[ItemPath]
    types_set: List[TypeSet]
    created_items: List[CreatedItem]
    hashes: List[Hash]


@dataclass(frozen=True)
class Event:
    number: int
    type: int
    flags: int
    timestamp: int
    time: str
    volume: int
    item: int
    path: Optional[str]
    offset: int
    description: str


@dataclass(frozen=True)
class OutputLine:
    """A line the X-Tension wrote to its own standard output or error."""
    stream: str
    text: str


@dataclass(frozen=True)
class Script:
    path: str
    file: Optional[str]
    sha256: Optional[str]
    note: Optional[str]


@dataclass(frozen=True)
class FailedStatementGroup:
    count: int
    first_message: int
    text: str


@dataclass(frozen=True)
class FailedStatements:
    lines: int
    groups: List[FailedStatementGroup]


@dataclass(frozen=True)
class Exit:
    """How the run ended: the exit code, its reason ("done", "stopped",
    "failed-messages", "bad-evidence", ...) and the `xthost:` line that said
    why (None when there was none)."""
    code: int
    reason: str
    text: Optional[str]


def _records(kind, values) -> list:
    """Records of a dataclass from JSON objects, ignoring members the class
    does not know (added by a later xthost)."""
    names = kind.__dataclass_fields__.keys()
    return [kind(**{name: value for name, value in entry.items() if name in names}) for entry in values or []]


def _item_paths(values) -> List[ItemPath]:
    return _records(ItemPath, values)


def _volume(entry: Dict[str, Any]) -> Volume:
    return Volume(
        number=entry["number"], name=entry["name"], file_system=entry["file_system"], items=entry["items"],
        skipped=entry["skipped"], items_done=entry["items_done"], item_calls=entry["item_calls"],
        search_hits=entry["search_hits"], comments=_records(Comment, entry.get("comments")),
        report_tables=[ReportTable(table["name"], _item_paths(table.get("items")))
                       for table in entry.get("report_tables") or []],
        tagged=_item_paths(entry.get("tagged")), types_set=_records(TypeSet, entry.get("types_set")),
        created_items=_records(CreatedItem, entry.get("created_items")),
        hashes=_records(Hash, entry.get("hashes")))


@dataclass
class Results:
    """One run of xthost: its results file, and what the process gave
    (`returncode`, `stdout`: the message window, `stderr`: xthost's own
    lines)."""
    raw: Dict[str, Any]
    schema: str
    xthost_version: str
    evidence: List[str]
    operation: Optional[int]
    hash_types: Dict[str, str]
    messages: List[str]
    quillon_version: Optional[str]
    python_version: Optional[str]
    scripts: List[Script]
    evidence_files: List[Dict[str, Any]]
    evidence_hashes: Optional[Dict[str, Any]]
    volumes: List[Volume]
    damaged_ranges: List[Dict[str, int]]
    damage_warnings: List[str]
    events: List[Event]
    output: List[OutputLine]
    failed_statements: FailedStatements
    lines_failing_run: int
    exit: Exit
    script_warnings: List[str]
    returncode: int = 0
    stdout: str = ""
    stderr: str = ""
    command: List[str] = field(default_factory=list)

    @classmethod
    def from_json(cls, data, returncode: int = 0, stdout: str = "", stderr: str = "",
                  command: Optional[List[str]] = None) -> "Results":
        """Reads the results file's text (or its parsed object)."""
        raw = json.loads(data) if isinstance(data, (str, bytes)) else data
        if raw.get("schema") != SCHEMA:
            raise ValueError("not an xthost results file of schema %s: %r" % (SCHEMA, raw.get("schema")))
        failed = raw.get("failed_statements") or {}
        return cls(
            raw=raw, schema=raw["schema"], xthost_version=raw.get("xthost_version"),
            evidence=list(raw.get("evidence") or []), operation=raw.get("operation"),
            hash_types=dict(raw.get("hash_types") or {}), messages=list(raw.get("messages") or []),
            quillon_version=raw.get("quillon_version"), python_version=raw.get("python_version"),
            scripts=_records(Script, raw.get("scripts")), evidence_files=list(raw.get("evidence_files") or []),
            evidence_hashes=raw.get("evidence_hashes"), volumes=[_volume(v) for v in raw.get("volumes") or []],
            damaged_ranges=list(raw.get("damaged_ranges") or []),
            damage_warnings=list(raw.get("damage_warnings") or []),
            events=_records(Event, raw.get("events")), output=_records(OutputLine, raw.get("output")),
            failed_statements=FailedStatements(failed.get("lines", 0),
                                               _records(FailedStatementGroup, failed.get("groups"))),
            lines_failing_run=raw.get("lines_failing_run", 0), exit=_records(Exit, [raw["exit"]])[0],
            script_warnings=list(raw.get("script_warnings") or []), returncode=returncode, stdout=stdout,
            stderr=stderr, command=list(command or []))

    # What the X-Tension left, over all volumes.
    @property
    def comments(self) -> List[Comment]:
        return [comment for volume in self.volumes for comment in volume.comments]

    @property
    def report_tables(self) -> Dict[str, List[str]]:
        """Each report table's name with the paths of its items, over all
        volumes, in order."""
        tables: Dict[str, List[str]] = {}
        for volume in self.volumes:
            for table in volume.report_tables:
                tables.setdefault(table.name, []).extend(table.paths)
        return tables

    @property
    def tagged(self) -> List[ItemPath]:
        return [item for volume in self.volumes for item in volume.tagged]

    @property
    def types_set(self) -> List[TypeSet]:
        return [entry for volume in self.volumes for entry in volume.types_set]

    @property
    def created_items(self) -> List[CreatedItem]:
        return [item for volume in self.volumes for item in volume.created_items]

    @property
    def hashes(self) -> List[Hash]:
        return [entry for volume in self.volumes for entry in volume.hashes]

    @property
    def items_done(self) -> int:
        """The items the run went through, over all volumes."""
        return sum(volume.items_done for volume in self.volumes)

    @property
    def warnings(self) -> List[str]:
        """Every warning xthost gave on standard error, without its
        "xthost: warning: " (the scripts' check, damaged evidence, a run
        without scripts), in order."""
        prefix = "xthost: warning: "
        return [line[len(prefix):] for line in self.stderr.splitlines() if line.startswith(prefix)]

    @property
    def diagnostics(self) -> List[str]:
        """xthost's lines on standard error about calls that break a host
        function's contract or pass a handle that is not open (an item ID
        given to Read), without "xthost: "."""
        return [line[len("xthost: "):] for line in self.stderr.splitlines() if _DIAGNOSTIC.match(line)]

    def messages_of(self, script: str) -> List[str]:
        """The message lines of one script ("tagging.py"), without the
        "tagging.py: " that Quillon puts before each."""
        prefix = script + ": "
        return [line[len(prefix):] for line in self.messages if line.startswith(prefix)]

    def assert_clean(self) -> None:
        """Fails unless the run ended with 0 ("done"), no statement failed,
        and xthost gave no warning or diagnostic."""
        problems = []
        if self.exit.code != 0 or self.exit.reason != "done":
            problems.append("exit %d (%s)%s" % (self.exit.code, self.exit.reason,
                                               ": " + self.exit.text if self.exit.text else ""))
        for group in self.failed_statements.groups:
            problems.append("%d failed statement(s): %s" % (group.count, group.text))
        problems.extend("warning: " + line for line in self.warnings)
        problems.extend(self.diagnostics)
        if problems:
            raise AssertionError("the run of %s was not clean:\n  %s" % (" ".join(self.command),
                                                                          "\n  ".join(problems)))
