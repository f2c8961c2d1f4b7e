"""A loopback SMTP server for the mail tests, on 127.0.0.1 only.

usage: smtp_server.py MODE FOLDER
  accept    takes every message
  starttls  requires STARTTLS (certificate made in FOLDER/cert.pem) and AUTH (user "ventas",
            password from FOLDER/password)
  starttls-othername
            as starttls, with a certificate that names only correo.otro.example
  refuse    refuses recipients whose address starts with "nadie"
  close     greets, then closes the connection at the first command
  silent    accepts connections and never answers
Each message taken is written as FOLDER/N.eml with FOLDER/N.env (sender, then recipients).
Prints the port on the first line of its output; ends by itself after two minutes.
"""
import asyncio
import os
import signal
import socket
import ssl
import subprocess
import sys

from aiosmtpd.smtp import SMTP, AuthResult

mode, folder = sys.argv[1], sys.argv[2]
signal.alarm(120)
count = 0


class Handler:
    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        if mode == "refuse" and address.startswith("nadie"):
            return "550 5.1.1 <%s>: buzon inexistente" % address
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        global count
        count += 1
        with open(os.path.join(folder, "%d.eml" % count), "wb") as f:
            f.write(envelope.original_content or envelope.content)
        with open(os.path.join(folder, "%d.env" % count), "w") as f:
            f.write("\n".join([envelope.mail_from] + envelope.rcpt_tos) + "\n")
        return "250 2.0.0 Ok: queued"


def authenticator(server, session, envelope, mechanism, auth_data):
    with open(os.path.join(folder, "password"), "rb") as f:
        expected = f.read().strip()
    ok = auth_data.login == b"ventas" and auth_data.password == expected
    return AuthResult(success=ok)


def smtp_factory():
    if mode.startswith("starttls"):
        cert, key = os.path.join(folder, "cert.pem"), os.path.join(folder, "key.pem")
        context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
        context.load_cert_chain(cert, key)
        return SMTP(Handler(), tls_context=context, require_starttls=True, authenticator=authenticator,
                    auth_required=True, auth_require_tls=True)
    return SMTP(Handler())


async def close_early(reader, writer):
    writer.write(b"220 localhost ESMTP\r\n")
    await writer.drain()
    await reader.readline()
    writer.close()


async def never_answer(reader, writer):
    await asyncio.sleep(600)


async def main():
    loop = asyncio.get_running_loop()
    if mode.startswith("starttls"):
        name, alt = ("correo.otro.example", "DNS:correo.otro.example") if mode == "starttls-othername" \
            else ("localhost", "IP:127.0.0.1,DNS:localhost")
        subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "1",
                        "-subj", "/CN=" + name, "-addext", "subjectAltName=" + alt,
                        "-keyout", os.path.join(folder, "key.pem"), "-out", os.path.join(folder, "cert.pem")],
                       check=True, capture_output=True, timeout=60)
    if mode in ("accept", "starttls", "starttls-othername", "refuse"):
        server = await loop.create_server(smtp_factory, "127.0.0.1", 0)
    elif mode == "close":
        server = await asyncio.start_server(close_early, "127.0.0.1", 0)
    else:
        server = await asyncio.start_server(never_answer, "127.0.0.1", 0)
    print(server.sockets[0].getsockname()[1], flush=True)
    async with server:
        await server.serve_forever()


asyncio.run(main())
