#!/usr/bin/env python3
"""scripts/check-layout over small source trees: which uses of the document's
members outside src/store/ it reports."""
import os
import subprocess
import sys
import tempfile
import unittest

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'scripts', 'check-layout')

LINK = 'class CLoggerLink {\npublic:\n    int Open();\n};\n'
HEADER = ('#pragma once\nstruct CWorkingHeader {\n    unsigned m_nRecordCount = 2;\n'
          '    char m_szTitle[32];\n};\nstruct CFileLimits {\n    int m_nMax = 0;\n};\n')


def document(head):
    return ('#pragma once\n#include "store/data_files.h"\n%s {\npublic:\n'
            '    unsigned RecordCount() const;\n    int m_nDecimals[9];\nprivate:\n'
            '    int m_nHidden = 0;\n};\n' % head)


def run_over(files):
    """check-layout's exit code and fault lines over a tree of files."""
    with tempfile.TemporaryDirectory() as root:
        tree = {'src/link/logger_link.h': LINK, 'src/store/data_files.h': HEADER}
        tree.update(files)
        for path, text in tree.items():
            os.makedirs(os.path.dirname(os.path.join(root, path)), exist_ok=True)
            with open(os.path.join(root, path), 'w', encoding='utf-8') as f:
                f.write(text)
        done = subprocess.run([sys.executable, SCRIPT, root], capture_output=True, text=True)
        return done.returncode, done.stdout.splitlines()


class DocumentMembers(unittest.TestCase):
    def test_members_of_public_bases_count_as_the_documents(self):
        use = 'int F(const CKVPCDoc& doc) { return doc.m_nRecordCount + doc.m_szTitle[0]; }\n'
        faults = ['src/views/x.cpp: uses CKVPCDoc::m_nRecordCount outside src/store/',
                  'src/views/x.cpp: uses CKVPCDoc::m_szTitle outside src/store/']
        cases = [
            ('class CKVPCDoc : public CWorkingHeader', faults),
            ('class CKVPCDoc : public CFileLimits, public CWorkingHeader', faults),
            ('struct CKVPCDoc : CWorkingHeader', faults),
            ('class CKVPCDoc : private CWorkingHeader', []),
            ('class CKVPCDoc : protected CWorkingHeader', []),
            ('class CKVPCDoc : CWorkingHeader', []),
            ('class CKVPCDoc', []),
        ]
        for head, expected in cases:
            with self.subTest(head=head):
                code, lines = run_over({'src/store/document.h': document(head), 'src/views/x.cpp': use})
                self.assertEqual(lines, expected)
                self.assertEqual(code, 1 if expected else 0)

    def test_own_members_and_where_uses_are_allowed(self):
        head = 'class CKVPCDoc : public CWorkingHeader'
        cases = [
            ('src/views/x.cpp', 'int F(CKVPCDoc* p) { return p->m_nDecimals[1]; }\n',
             ['src/views/x.cpp: uses CKVPCDoc::m_nDecimals outside src/store/']),
            ('tests/cli/x_test.cpp', 'int F(CKVPCDoc& d) { return d.m_nRecordCount; }\n',
             ['tests/cli/x_test.cpp: uses CKVPCDoc::m_nRecordCount outside src/store/']),
            ('src/views/x.cpp', 'int F(CKVPCDoc& d) { return d.m_nHidden + d.RecordCount(); }\n', []),
            ('src/store/x.cpp', 'int F(CKVPCDoc& d) { return d.m_nRecordCount; }\n', []),
            ('tests/store/x_test.cpp', 'int F(CKVPCDoc& d) { return d.m_nRecordCount; }\n', []),
        ]
        for path, text, expected in cases:
            with self.subTest(path=path, text=text):
                code, lines = run_over({'src/store/document.h': document(head), path: text})
                self.assertEqual(lines, expected)
                self.assertEqual(code, 1 if expected else 0)


if __name__ == '__main__':
    unittest.main()
