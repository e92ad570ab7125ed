#pragma once

// The court-of-accounts loaders, as the import screens and `zelged-admin import` use them.
//
//   const importer::RunInputs in = importer::RunInputs::make(month, Dados->session, folder);
//   const QStringList list = importer::importList(in.folder, importer::simFileMask(in.month(), in.year));
//   // (the screen's own checks, prompts and clean-up come here)
//   MyHost host; // an importer::ImportHost: messages through Dialogs, labels, processing dialog, pump
//   try {
//       importer::RunSimImport(Dados->SQLConexao, in, list, host); // or RunSagresImport with sagresFileMask
//   } catch (const importer::ImportError& e) {
//       // e.message() names file, line and offending text; close the processing dialog, show it, and
//       // enable "Importar Arquivos" again. The run is one transaction: nothing of it was stored.
//   }
//
// The loaders show nothing themselves and never touch widgets; they report through the host, at a human
// rate. The commitment reload of the screen's F3 is SimImporter::ReloadCommitments.

#include "import/filesets.h"
#include "import/importtypes.h"
#include "import/sagresimporter.h"
#include "import/simimporter.h"
