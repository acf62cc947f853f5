// The register fields are 40 pixels wide; some themes pad text fields so much that "$0A" would
// not fit. This trims the padding of the program's own text fields, once per process.
#pragma once

void compactTextFields();
