"""Reads a message back with Python's email package for the mail tests.

usage: parse_eml.py MESSAGE.eml FOLDER
Writes into FOLDER: subject, from, to, cc (one "name<TAB>address" line per address), bcc, body,
html, and for each attachment N: att-N.name and att-N.bin (its decoded bytes).
"""
import email
import email.policy
import os
import sys

with open(sys.argv[1], "rb") as f:
    msg = email.message_from_binary_file(f, policy=email.policy.default)
out = sys.argv[2]


def put(name, text):
    with open(os.path.join(out, name), "w", encoding="utf-8", newline="") as f:
        f.write(text)


put("subject", str(msg["subject"] or ""))
for field in ("from", "to", "cc", "bcc"):
    header = msg[field]
    lines = ["%s\t%s" % (a.display_name, a.addr_spec) for a in header.addresses] if header else []
    put(field, "\n".join(lines))
plain = msg.get_body(preferencelist=("plain",))
put("body", plain.get_content() if plain else "")
html = msg.get_body(preferencelist=("html",))
put("html", html.get_content() if html else "")
for n, part in enumerate(msg.iter_attachments(), 1):
    put("att-%d.name" % n, part.get_filename() or "")
    with open(os.path.join(out, "att-%d.bin" % n), "wb") as f:
        f.write(part.get_payload(decode=True))
