"""Writes the replies the statistics tests make the local server give."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "testserver"))
import report_codec  # noqa: E402

out = sys.argv[1]
os.makedirs(out, exist_ok=True)


def write(name, text):
    with open(os.path.join(out, name), "wb") as handle:
        handle.write(text.encode("utf-8"))


accept = report_codec.reply('{"code":0,"errmsg":""}')
# The statistics server's own answer, as its documentation gives it.
assert accept == '{"crc":-887540135,"data":"UZDmx3GzY9DHqUCz1nESTIvuokcMSqRZCTqGpUG6MEk="}', accept
write("accept.json", accept)
write("refuse.json", report_codec.reply('{"code":5,"errmsg":"bad"}'))

crc, data = report_codec.encode('{"code":0,"errmsg":""}')
write("bad-crc.json", '{"crc":%d,"data":"%s"}' % (crc + 1, data))
write("no-crc.json", '{"data":"%s"}' % data)
write("empty-data.json", '{"crc":0,"data":""}')
write("not-json.txt", "<html>busy</html>")
# Decrypts, but to text that is not JSON.
write("plain-not-json.json", report_codec.reply("accepted"))
# Encrypted with another key: the padding does not come out.
other_key = b"0123456789abcdef0123456789abcdef"
wrong = report_codec.reply('{"code":0,"errmsg":""}', other_key, b"fedcba9876543210")
_, wrong_data = wrong.split('"data":"')
try:
    report_codec.decode(wrong_data[:-2], int(wrong.split(",")[0][7:]))
    raise SystemExit("make_replies: the other key's reply decodes with the right key")
except ValueError:
    pass
write("wrong-key.json", wrong)
# Base64 of a length that is not whole cipher blocks, with its right CRC.
short = "QUJDREVGR0g="
write("short-cipher.json", '{"crc":%d,"data":"%s"}' % (report_codec.signed_crc(short.encode()), short))
# Integers beyond 32 bits: a code that would wrap round to the 0 of an
# acceptance, and the right check value written 2**32 higher.
write("code-beyond-32-bits.json", report_codec.reply('{"code":4294967296,"errmsg":""}'))
write("crc-beyond-32-bits.json", '{"crc":%d,"data":"%s"}' % (crc + (1 << 32), data))
