#!/usr/bin/python3
"""Journeys through the real program, each run as one CTest test:

  paper     a client entered from a paper answer sheet, verified by keying it again, its report printed
  onscreen  a whole on-screen test in Spanish, answered at the keyboard
  scanning  a batch of answer sheets read from the demonstration's image folder, reviewed, reports printed

Usage: journeys.py JOURNEY --kvd KVD --build-dir BUILD --make-demo make-demo.sh --cups-script cups-test-queue.sh
       --out FOLDER
"""

import os
import sys
import time

sys.dont_write_bytecode = True  # leave no __pycache__ in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from driver import RECORD_SIZE, expect, keyed_answers, main, today  # noqa: E402

SECTION_ENDS = (88, 126, 145, 161)


def record(data, number):
    return data[(number - 1) * RECORD_SIZE:number * RECORD_SIZE]


def stored_record(name, id_number, age, client, court, answers):
    """The 253 bytes the client file holds for a client typed as client (sex, race, education, marital
    status, date of birth) and court (thirteen counts, "-1" for not available)."""
    sex, race, education, marital, birth = client
    text = (name.ljust(25) + id_number.ljust(11) + age.ljust(3) + sex + race + education.ljust(2) + marital +
            birth + today() + "".join(value.ljust(2) for value in court) + answers + "00")
    return text.encode("cp1252")


def expect_new_client(session, before, expected):
    after = session.client_file()
    expect(len(after) == len(before) + RECORD_SIZE,
           f"the client file grew by {len(after) - len(before)} bytes, not by one record")
    expect(after.startswith(before), "the clients already on the data disk were changed")
    new = after[len(before):]
    expect(new == expected, f"the new record is\n  {new!r}\nnot\n  {expected!r}")
    return after


def pages_of(session, document):
    pages = session.pdf_pages(document)
    expect(pages, f"{document} has no pages")
    return pages


def report_pages_in_program_folder(session):
    with open(os.path.join(session.program, "REPORT.PRN"), "rb") as report:
        return report.read().rstrip(b"\f\r\n").count(b"\f") + 1


# ---- paper: Add New Client from an answer sheet, Verify Data, print the report --------------------------------

PAPER_CLIENT = ["Lane, Robin", "12345", "34", "2", "3", "12", "1", "03/15/1991"]
PAPER_COURT = ["16", "3", "2", "1", "n", "0", "7", "4", "1", "2", "0", "1", "24"]


def paper(s):
    answers = keyed_answers()
    s.start_program()
    s.shot("main-menu")
    s.doc_shot("main-menu")
    before = s.client_file()

    # Options, Change Program Folder...: the window of the first start; "Exit" keeps the folder in use.
    s.keys("alt+o", "f")
    s.window("^Norvane Program Folder$")
    s.shot("program-folder")
    s.doc_shot("program-folder")
    s.keys("Down", "Down", "Return")
    s.window("^Norvane$")

    s.keys("Return")  # "Add New Client" holds the focus
    s.window("^Entry Method$")
    s.shot("entry-method")
    s.doc_shot("entry-method")
    s.keys("Down", "Return")  # "Enter Test Data from Answer Sheet"
    s.window("^Client Information$")
    s.enter_fields(PAPER_CLIENT)
    s.shot("client-information")
    s.doc_shot("client-information")
    s.keys("Return")  # "Information OK"
    s.window("^Court History$")
    s.enter_fields(PAPER_COURT)
    s.shot("court-history")
    s.doc_shot("court-history")
    s.keys("Return")
    s.window("^Edit Client Responses$")
    s.type(answers)
    s.shot("responses-keyed")
    s.doc_shot("response-grids")
    s.keys("Return")  # the last answer leaves the focus on "Save"
    s.window("^Norvane$")
    s.shot("client-added")
    court = [c if c != "n" else "-1" for c in PAPER_COURT]
    expected = stored_record("Lane, Robin", "12345", "34", ["2", "3", "12", "1", "03/15/1991"], court, answers)
    stored = expect_new_client(s, before, expected)

    s.keys("Down", "Return")  # "Supervisor Options"
    s.window("^Supervisor Options$")
    s.keys("alt+v")
    s.shot("verify-data-tab")
    s.doc_shot("supervisor-verify-data")
    s.keys("alt+d")
    s.doc_shot("supervisor-delete-names")
    s.keys("alt+v")
    s.keys("Return")  # "Execute Selection"
    s.window("^Test Data Input Verification$")
    s.shot("verification")
    s.doc_shot("verification")
    s.type(answers)
    s.window(r"^Data Verification\.$")
    s.shot("verification-complete")
    s.keys("Return")
    s.window("^Norvane$")
    expect(s.client_file() == stored, "verifying the same answers changed the client file")

    s.keys("Return")  # "Supervisor Options" again
    s.window("^Supervisor Options$")
    s.keys("alt+r")
    s.shot("reports-tab")
    s.doc_shot("supervisor-reports")
    s.keys("Return")
    s.secret_code(doc="secret-code")
    s.window("^Client Report$")
    s.shot("client-report")
    s.doc_shot("client-report")
    s.keys("alt+p")  # "Print Report"
    [job] = s.printed_jobs(1)
    pages = pages_of(s, job)
    expect("Lane, Robin" in pages[0], "the printed report does not name the client")
    expect(len(pages) == report_pages_in_program_folder(s),
           f"{len(pages)} pages printed, REPORT.PRN holds {report_pages_in_program_folder(s)}")
    printed = s.pdf_pages(s.queue_output())
    expect(len(printed) == len(pages), f"the queue wrote {len(printed)} pages of {len(pages)}")
    s.keys("alt+c")  # "Close"
    s.window("^Norvane$")
    s.keys("alt+x")  # "Exit!"
    s.wait_for(lambda: s.kvd.poll() is not None, 15, "the program to end")


# ---- onscreen: the whole test in Spanish ---------------------------------------------------------------------

ONSCREEN_CLIENT = ["Ruiz, Ana", "55555", "40", "2", "3", "10", "2", "01/02/1986"]
ONSCREEN_COURT = ["18", "1", "1", "0", "0", "0", "2", "1", "0", "1", "0", "0", "12"]
PRESENTATION = "^Presentación de preguntas$"


def answer_keys(answers, first, last):
    """The keys that choose each answer from the statement: Down to the first answer, Down again to each
    further one, Enter to take it."""
    keys = []
    for item in range(first, last + 1):
        keys += ["Down"] * int(answers[item - 1]) + ["Return"]
    return keys


def onscreen(s):
    answers = keyed_answers()
    s.start_program()
    before = s.client_file()
    s.keys("Return")
    s.window("^Entry Method$")
    s.keys("Return")  # "Administer Test to Client" holds the focus
    s.window("^Client Information$")
    s.enter_fields(ONSCREEN_CLIENT)
    s.keys("Return")
    s.window("^Court History$")
    s.enter_fields(ONSCREEN_COURT)
    s.keys("Return")
    s.window("^Select Presentation Language$")
    s.shot("language")
    s.doc_shot("select-language")
    s.keys("Down", "Return")  # "Spanish"
    s.window("^Norvane$")  # "Press the Enter key when ready to continue."
    s.shot("ready")
    s.keys("Return")
    s.window(PRESENTATION)
    s.shot("general-instructions")
    s.doc_shot("test-instructions")
    s.keys("Return")
    s.shot("instructions-part-1")
    s.keys("Return")
    first = 1
    for end in SECTION_ENDS:
        if first > 1:
            s.window(PRESENTATION)
            s.shot(f"instructions-part-{SECTION_ENDS.index(end) + 1}")
            s.keys("Return")
        s.keys(*answer_keys(answers, first, end - 1))
        s.keys(*["Down"] * int(answers[end - 1]))
        s.shot(f"statement-{end}")
        if end == SECTION_ENDS[1]:
            s.doc_shot("test-statement")
        s.keys("Return")
        s.window("^Nota de Presentación$")
        s.shot(f"end-of-part-{SECTION_ENDS.index(end) + 1}")
        s.keys("Return")
        first = end + 1
    s.secret_code()
    s.window("^Norvane$")
    s.shot("test-stored")
    court = [c if c != "n" else "-1" for c in ONSCREEN_COURT]
    expected = stored_record("Ruiz, Ana", "55555", "40", ["2", "3", "10", "2", "01/02/1986"], court, answers)
    expect_new_client(s, before, expected)
    s.keys("alt+x")
    s.wait_for(lambda: s.kvd.poll() is not None, 15, "the program to end")


# ---- scanning: a batch from the image folder, reviewed and printed -------------------------------------------

SCANNED_NAMES = ["Avery, Jordan S", "Brooks, Morgan S", "Castillo, Rafael S"]


def scanning(s):
    s.start_program()
    before = s.client_file()
    s.keys("Return")
    s.window("^Entry Method$")
    time.sleep(2)  # the image folder is looked for in the background before scanning is offered
    s.shot("entry-method")
    s.keys("Down", "Down", "Return")  # "Scan Answer Sheet", offered once the image folder was found
    s.window("^Batch Scan Settings$")
    s.keys("ctrl+a")
    s.type("3")
    s.keys("alt+r", "alt+p")  # tick "Print reports after scanning", untick "Pause scanning between pages"
    s.shot("batch-scan-settings")
    s.doc_shot("batch-scan-settings")
    s.keys("alt+o")
    for name in SCANNED_NAMES:
        s.window("^Client Name Input$")
        s.type(name)
        s.shot("client-name")
        if name == SCANNED_NAMES[0]:
            s.doc_shot("client-name-input")
        s.keys("Return", "Return")
    s.window("^Ready to Scan$")
    s.shot("ready-to-scan")
    s.keys("Return")
    for name in SCANNED_NAMES:
        s.window("^Client Information$", timeout=30)
        s.shot("review-client-information")
        if name == SCANNED_NAMES[0]:
            s.doc_shot("review-client-information")
            s.doc_shot("scanned-answer-sheet", title="^Scanned Answer Sheet - ")
        s.keys("Return")  # the values read are right: "Information OK" holds the focus
        s.window("^Court History$")
        s.shot("review-court-history")
        s.keys("Return")
        s.window("^Edit Client Responses$")
        s.keys("Tab", "Tab", "Tab", "Tab")
        s.shot("review-responses")
        s.keys("Return")
    jobs = s.printed_jobs(len(SCANNED_NAMES))
    s.window("^Norvane$", timeout=60)
    s.shot("clients-added")

    # Each sheet became one client with the name typed for it and the answers its client marked.
    after = s.client_file()
    expect(len(after) == len(before) + len(SCANNED_NAMES) * RECORD_SIZE,
           f"the client file grew by {len(after) - len(before)} bytes, not by {len(SCANNED_NAMES)} records")
    expect(after.startswith(before), "the clients already on the data disk were changed")
    clients = len(before) // RECORD_SIZE
    for i, name in enumerate(SCANNED_NAMES):
        new, marked = record(after, clients + i + 1), record(before, i + 1)
        expect(new[:25] == name.ljust(25).encode(), f"client {clients + i + 1} is named {new[:25]!r}")
        expect(new[90:251] == marked[90:251], f"{name}: the answers read differ from those marked")
        expect(new[36:54] == marked[36:54], f"{name}: age, sex, race, schooling, marital status or birth "
                                            f"{new[36:54]!r} differ from those marked {marked[36:54]!r}")
    for name, job in zip(SCANNED_NAMES, jobs):
        pages = pages_of(s, job)
        expect(f"NAME: {name}" in pages[0], f"the report printed for {name} does not name the client")
    scans = os.path.join(s.program, "scans")
    expect(sorted(os.listdir(scans)) == ["done"], f"the sheets were not all taken: {os.listdir(scans)}")
    s.keys("alt+x")
    s.wait_for(lambda: s.kvd.poll() is not None, 15, "the program to end")


if __name__ == "__main__":
    sys.exit(main({"paper": paper, "onscreen": onscreen, "scanning": scanning}, sys.argv[1:]))
