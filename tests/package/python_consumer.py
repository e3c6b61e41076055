"""A Python script over the installed package: compiles, verifies and lists
a script, and names the library it loaded, for the package test."""

import vetrasc
import vetrasc._native

SCRIPT = ("UserParams Speed; Input UV; Output TexCoord2;\n"
          "BeginScript Mat30 = Time * Speed; EndScript\n")

result = vetrasc.compile(SCRIPT)
print("good: {}, {} bytes, {} statement".format(result.succeeded, len(result.bytes),
                                              len(result.statements)))
print("bad: {}".format(vetrasc.compile("UserParams a;\nInput Foo;").diagnostics[0]))
cut = vetrasc.verify(result.bytes[:-1])
print("verified {}, cut: {} at offset {}".format(bool(vetrasc.verify(result.bytes)), cut.reason,
                                                 cut.offset))
listed = vetrasc.listing(result.bytes, SCRIPT).splitlines()
print(next(line for line in listed if line.startswith("  line ")))
print("version {}, {}".format(vetrasc.__version__, vetrasc._native.library_path()))
