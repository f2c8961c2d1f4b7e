"""A loopback HTTPS server for the web request tests, on 127.0.0.1 only.

usage: https_server.py FOLDER BODY
Makes a self-signed certificate for 127.0.0.1 and localhost (FOLDER/cert.pem, its key in
FOLDER/key.pem) and answers every GET and POST with status 200 and BODY; the path of each
request it answered is added to FOLDER/requests. Prints the port on the first line of its
output; ends by itself after two minutes.
"""
import http.server
import os
import signal
import ssl
import subprocess
import sys

folder, body = sys.argv[1], sys.argv[2].encode()
signal.alarm(120)
cert, key = os.path.join(folder, "cert.pem"), os.path.join(folder, "key.pem")
subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "1",
                "-subj", "/CN=localhost", "-addext", "subjectAltName=IP:127.0.0.1,DNS:localhost",
                "-keyout", key, "-out", cert], check=True, capture_output=True, timeout=60)


class Handler(http.server.BaseHTTPRequestHandler):
    def answer(self):
        length = int(self.headers.get("Content-Length") or 0)
        if length:
            self.rfile.read(length)
        with open(os.path.join(folder, "requests"), "a") as f:
            f.write(self.path + "\n")
        self.send_response(200)
        self.send_header("Content-Type", "text/plain")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    do_GET = answer
    do_POST = answer

    def log_message(self, *args):
        pass


server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
context.load_cert_chain(cert, key)
# A client that refuses the certificate ends the handshake; the server goes on with the next one.
server.socket = context.wrap_socket(server.socket, server_side=True)
print(server.server_address[1], flush=True)
server.serve_forever()
