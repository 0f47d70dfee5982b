"""The statistics server's encoding, written independently of the program
with Python's cryptography package: UTF-8, PKCS#7, AES-256-CBC with the key
and vector of res/bin/config_settings.ini, URL-safe Base64, and the CRC-32
of the Base64 text as a signed 32-bit number."""
import base64
import configparser
import os
import zlib

from cryptography.hazmat.primitives.ciphers import Cipher, algorithms, modes

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
SETTINGS = os.path.join(ROOT, "res", "bin", "config_settings.ini")


def settings(path=SETTINGS):
    parser = configparser.RawConfigParser()
    with open(path, encoding="ascii") as handle:
        parser.read_file(handle)
    return (parser.get("report", "key").strip().encode("ascii"),
            parser.get("report", "vector").strip().encode("ascii"))


def signed_crc(data):
    crc = zlib.crc32(data) & 0xFFFFFFFF
    return crc - (1 << 32) if crc >= (1 << 31) else crc


def encrypt(plain, key=None, vector=None):
    if key is None:
        key, vector = settings()
    pad = 16 - len(plain) % 16
    encryptor = Cipher(algorithms.AES(key), modes.CBC(vector)).encryptor()
    return encryptor.update(plain + bytes([pad]) * pad) + encryptor.finalize()


def encode(text, key=None, vector=None):
    """(crc, base64 text) of a text."""
    data = base64.urlsafe_b64encode(encrypt(text.encode("utf-8"), key, vector)).decode("ascii")
    return signed_crc(data.encode("ascii")), data


def decode(data, crc):
    """The plain text, or raises ValueError naming what is wrong."""
    if signed_crc(data.encode("ascii")) != crc:
        raise ValueError("crc mismatch")
    cipher = base64.urlsafe_b64decode(data.encode("ascii"))
    if not cipher or len(cipher) % 16:
        raise ValueError("cipher text is not whole blocks")
    key, vector = settings()
    decryptor = Cipher(algorithms.AES(key), modes.CBC(vector)).decryptor()
    plain = decryptor.update(cipher) + decryptor.finalize()
    pad = plain[-1]
    if not 1 <= pad <= 16 or plain[-pad:] != bytes([pad]) * pad:
        raise ValueError("bad padding")
    return plain[:-pad].decode("utf-8")


def reply(text, key=None, vector=None):
    crc, data = encode(text, key, vector)
    return '{"crc":%d,"data":"%s"}' % (crc, data)


def decode_post(body):
    """The plain JSON text of a "crc=<n>&data=<base64>" body, or ValueError."""
    text = body.decode("ascii")
    first, _, second = text.partition("&")
    crc_name, _, crc_text = first.partition("=")
    data_name, _, data = second.partition("=")
    if crc_name != "crc" or data_name != "data" or not data:
        raise ValueError("not a crc=...&data=... form")
    if not crc_text.lstrip("-").isdigit():
        raise ValueError("crc is not a decimal number")
    return decode(data, int(crc_text))
