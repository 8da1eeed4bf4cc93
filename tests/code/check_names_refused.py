#!/usr/bin/env python3
"""Fails unless check-words refuses object and property names, in string
literals, built from the project's old words. The fixture is written here, in
a scratch folder, from scripts/words-denied.txt, so that the tree itself holds
no such name.
  check_names_refused.py <check-words> <words-denied.txt>"""
import pathlib, subprocess, sys, tempfile

check, denied_file = sys.argv[1], sys.argv[2]
words = [line.strip() for line in open(denied_file, encoding='utf-8')
         if line.strip() and not line.startswith('#')][:4]
box, table, label, divider = words
names = {
    'box': box.capitalize() + 'Box',
    'property': '_' + table + '_flag',
    'label': label.capitalize() + 'Heading',
    'divider': divider.capitalize() + 'Divider',
}
source = f'''void build(QFrame* box, QTableWidget* table) {{
  box->setObjectName("{names['box']}");
  table->setProperty("{names['property']}", true);
  const char* sheet = "QLabel#{names['label']} {{ font-weight: 600 }}";
  EXPECT_EQ(box->objectName(), "{names['divider']}");
}}
'''
with tempfile.TemporaryDirectory() as tree:
    path = pathlib.Path(tree, 'src', 'ui', 'names.cpp')
    path.parent.mkdir(parents=True)
    path.write_text(source, encoding='utf-8')
    run = subprocess.run([sys.executable, check, tree], capture_output=True, text=True)
expected = [f'src/ui/names.cpp: "{names[k]}"' for k in ('box', 'label', 'divider')]
expected.append(f'leading underscore: "{names["property"]}"')
printed = run.stdout.splitlines()
missing = [line for line in expected if not any(line in p for p in printed)]
if run.returncode == 0 or missing:
    print(run.stdout + run.stderr)
    for line in missing:
        print('not refused: ' + line)
    sys.exit(1)
print(f'{len(expected)} refusals found')
