# Writes a text file as one C++ raw string literal.
file(READ "${INPUT}" text)
file(WRITE "${OUTPUT}" "R\"velto_embedded(${text})velto_embedded\"\n")
