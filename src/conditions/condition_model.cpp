/*
 * Holds the constant tables that let one form class serve seven loggers, and the lookups over
 * them. A model byte picks a row of kModels, and the list kinds in that row lead through ListOf to
 * the sensor tables. Intervals and sensors are translated both ways, from list index to block code
 * and from block code back to list index. List indexes are also what a stored set keeps in the
 * profile, so the order of the tables is part of the saved data. The tables are constant, and a
 * text or code lookup with an index outside its list answers with an empty text, 0 or -1.
 */
#include "conditions/condition_model.h"
#include "platform/translation.h"

#include <iterator>

namespace {

// The channel number in each of these messages has to agree with nAllChannels of the rows that use
// it: 8 for the KV7 rows, 7 for the KV5 rows, 4 for the KV2.
const char kSync8[] = "外部同期は８チャンネル動作のみです。";
const char kSync7[] = "外部同期は７チャンネル動作のみです。";
const char kSync4[] = "外部同期は４チャンネル動作のみです。";

// Several fields of a row depend on each other. The boxes set in bHasBox add up to nAllChannels:
// the KV5 rows have channels 1 to 6 and 8, which makes 7. Where a channel has a list, nKeyMax is
// the last index of that list (8 thermocouple, 6 probe, 1 voltage), and nKeyMin -1 stands for an
// unticked channel. Fields given as {} are zero, so the KV2 has LIST_NONE on each channel. The
// nSignal ids follow the button order, Ｌ before Ｈ, and therefore do not ascend.
const CConditionModel kModels[] = {
    {
        .model = MODEL_KV2, .pszName = "KV2", .nTemplate = 1133,
        .pszTitle = "ＫＶ－２　動作条件設定", .pszSection = "KV2-Set",
        .nListKind = {},
        .bHasBox = {1, 1, 1, 0, 0, 0, 0, 1},
        .nModeButtons = 3, .pszModeText = {"４ch", "２ch限定", "１ch限定", nullptr},
        .nAllChannels = 4, .pszSyncMessage = kSync4,
        .bIntervalTick = 0, .bFrequency = 0, .bTrigger = 1,
        .nAddressDivisor = 8, .bLargeCapacity = 0, .bFullAt7FFF0 = 0,
        .nAutoSetDelay = 200, .bStartOnManualRecall = 1,
        .nDefaultEntry = {},
        .byUnticked = {0x88, 0x88, 0x88, 0x88, 0x88, 0x88, 0x80, 0x88},
        .nKeyMin = {-20000, -20000, -20000, -20000, -20000, -20000, -20000, -20000},
        .nKeyMax = {20000, 20000, 20000, 20000, 20000, 20000, 20000, 20000},
        .nKeyDefault = {},
        .nIntervalDefault = 7,
        .ids = {.nMode = {1235, 1234, 1240, 0}, .nChannel = {1257, 1241, 1242, 0, 0, 0, 0, 1243},
                .nSensor = {}, .nSync = 1246, .nSyncKind = {1423, 1424}, .nSignal = {1425, 1426},
                .nDevice = 1256, .nIntervalTick = 0, .nInterval = 1253, .nStartTick = 1245,
                .nStartText = 1254, .nMemory = 1255, .nStoredSet = {1427, 1428},
                .nFrequency = {0, 0}, .nRecall = 1258, .nStore = 1259, .nReset = 1260,
                .nTrigger = 1236, .nTriggerDir = {1421, 1422}, .nTriggerText = 1239},
    },
    {
        .model = MODEL_KV5A, .pszName = "KV5A", .nTemplate = 137,
        .pszTitle = "ＫＶ－５Ａ　動作条件設定", .pszSection = "KV5A-Set",
        .nListKind = {LIST_THERMOCOUPLE, LIST_THERMOCOUPLE, LIST_THERMOCOUPLE, LIST_THERMOCOUPLE,
                      LIST_THERMOCOUPLE, LIST_THERMOCOUPLE, LIST_NONE, LIST_NONE},
        .bHasBox = {1, 1, 1, 1, 1, 1, 0, 1},
        .nModeButtons = 4, .pszModeText = {"7ch", "4ch", "2ch", "1ch"},
        .nAllChannels = 7, .pszSyncMessage = kSync7,
        .bIntervalTick = 1, .bFrequency = 1, .bTrigger = 0,
        .nAddressDivisor = 16, .bLargeCapacity = 1, .bFullAt7FFF0 = 0,
        .nAutoSetDelay = 1000, .bStartOnManualRecall = 0,
        .nDefaultEntry = {3, 3, 3, 3, 3, 3, 0, 0},
        .byUnticked = {0x88, 0x88, 0x88, 0x88, 0x88, 0x88, 0x88, 0x88},
        .nKeyMin = {-1, -1, -1, -1, -1, -1, -1, -1},
        .nKeyMax = {8, 8, 8, 8, 8, 8, 8, 8},
        .nKeyDefault = {3, 3, 3, 3, 3, 3, 3, 3},
        .nIntervalDefault = 3,
        .ids = {.nMode = {1128, 1129, 1130, 1131}, .nChannel = {1132, 1133, 1134, 1135, 1136, 1137, 0, 1138},
                .nSensor = {1139, 1140, 1141, 1142, 1143, 1144, 0, 0}, .nSync = 1151,
                .nSyncKind = {1435, 1436}, .nSignal = {1438, 1437}, .nDevice = 1156,
                .nIntervalTick = 1146, .nInterval = 1147, .nStartTick = 1148, .nStartText = 1149,
                .nMemory = 1150, .nStoredSet = {1439, 1440}, .nFrequency = {1159, 1160},
                .nRecall = 1161, .nStore = 1162, .nReset = 1163,
                .nTrigger = 0, .nTriggerDir = {0, 0}, .nTriggerText = 0},
    },
    {
        .model = MODEL_KV5B, .pszName = "KV5B", .nTemplate = 139,
        .pszTitle = "ＫＶ－５Ｂ　動作条件設定", .pszSection = "KV5B-Set",
        .nListKind = {LIST_THERMOCOUPLE, LIST_THERMOCOUPLE, LIST_THERMOCOUPLE, LIST_THERMOCOUPLE,
                      LIST_VOLTAGE, LIST_VOLTAGE, LIST_NONE, LIST_NONE},
        .bHasBox = {1, 1, 1, 1, 1, 1, 0, 1},
        .nModeButtons = 4, .pszModeText = {"7ch", "4ch", "2ch", "1ch"},
        .nAllChannels = 7, .pszSyncMessage = kSync7,
        .bIntervalTick = 1, .bFrequency = 1, .bTrigger = 0,
        .nAddressDivisor = 16, .bLargeCapacity = 1, .bFullAt7FFF0 = 0,
        .nAutoSetDelay = 200, .bStartOnManualRecall = 0,
        .nDefaultEntry = {3, 3, 3, 3, 0, 0, 0, 0},
        .byUnticked = {0x88, 0x88, 0x88, 0x88, 0x80, 0x80, 0x80, 0x88},
        .nKeyMin = {-1, -1, -1, -1, -1, -1, -1, -1},
        .nKeyMax = {8, 8, 8, 8, 1, 1, 8, 8},
        .nKeyDefault = {3, 3, 3, 3, 0, 0, 3, 3},
        .nIntervalDefault = 3,
        .ids = {.nMode = {1164, 1165, 1166, 1167}, .nChannel = {1168, 1169, 1170, 1171, 1172, 1173, 0, 1174},
                .nSensor = {1175, 1176, 1177, 1178, 1179, 1180, 0, 0}, .nSync = 1186,
                .nSyncKind = {1441, 1442}, .nSignal = {1444, 1443}, .nDevice = 1191,
                .nIntervalTick = 1181, .nInterval = 1182, .nStartTick = 1183, .nStartText = 1184,
                .nMemory = 1185, .nStoredSet = {1445, 1446}, .nFrequency = {1194, 1195},
                .nRecall = 1196, .nStore = 1197, .nReset = 1198,
                .nTrigger = 0, .nTriggerDir = {0, 0}, .nTriggerText = 0},
    },
    {
        .model = MODEL_KV5C, .pszName = "KV5C", .nTemplate = 141,
        .pszTitle = "ＫＶ－５Ｃ　動作条件設定", .pszSection = "KV5C-Set",
        .nListKind = {LIST_VOLTAGE, LIST_VOLTAGE, LIST_VOLTAGE, LIST_VOLTAGE,
                      LIST_VOLTAGE, LIST_VOLTAGE, LIST_NONE, LIST_NONE},
        .bHasBox = {1, 1, 1, 1, 1, 1, 0, 1},
        .nModeButtons = 4, .pszModeText = {"7ch", "4ch", "2ch", "1ch"},
        .nAllChannels = 7, .pszSyncMessage = kSync7,
        .bIntervalTick = 1, .bFrequency = 1, .bTrigger = 0,
        .nAddressDivisor = 16, .bLargeCapacity = 1, .bFullAt7FFF0 = 0,
        .nAutoSetDelay = 200, .bStartOnManualRecall = 0,
        .nDefaultEntry = {0, 0, 0, 0, 0, 0, 0, 0},
        .byUnticked = {0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x88},
        .nKeyMin = {-1, -1, -1, -1, -1, -1, -1, -1},
        .nKeyMax = {1, 1, 1, 1, 1, 1, 1, 1},
        .nKeyDefault = {0, 0, 0, 0, 0, 0, 0, 0},
        .nIntervalDefault = 3,
        .ids = {.nMode = {1199, 1200, 1201, 1202}, .nChannel = {1203, 1204, 1205, 1206, 1207, 1208, 0, 1209},
                .nSensor = {1210, 1211, 1212, 1213, 1214, 1215, 0, 0}, .nSync = 1221,
                .nSyncKind = {1429, 1430}, .nSignal = {1432, 1431}, .nDevice = 1226,
                .nIntervalTick = 1216, .nInterval = 1217, .nStartTick = 1218, .nStartText = 1219,
                .nMemory = 1220, .nStoredSet = {1433, 1434}, .nFrequency = {1229, 1230},
                .nRecall = 1231, .nStore = 1232, .nReset = 1233,
                .nTrigger = 0, .nTriggerDir = {0, 0}, .nTriggerText = 0},
    },
    {
        .model = MODEL_KV7A, .pszName = "KV7A", .nTemplate = 131,
        .pszTitle = "ＫＶ－７Ａ　動作条件設定", .pszSection = "KV7A-Set",
        .nListKind = {LIST_PROBE, LIST_PROBE, LIST_PROBE, LIST_PROBE,
                      LIST_PROBE, LIST_PROBE, LIST_PROBE, LIST_PROBE},
        .bHasBox = {1, 1, 1, 1, 1, 1, 1, 1},
        .nModeButtons = 4, .pszModeText = {"8ch", "4ch", "2ch", "1ch"},
        .nAllChannels = 8, .pszSyncMessage = kSync8,
        .bIntervalTick = 1, .bFrequency = 1, .bTrigger = 0,
        .nAddressDivisor = 16, .bLargeCapacity = 1, .bFullAt7FFF0 = 1,
        .nAutoSetDelay = 200, .bStartOnManualRecall = 0,
        .nDefaultEntry = {3, 3, 3, 3, 3, 3, 3, 3},
        .byUnticked = {0x88, 0x88, 0x88, 0x88, 0x88, 0x88, 0x88, 0x88},
        .nKeyMin = {-1, -1, -1, -1, -1, -1, -1, -1},
        .nKeyMax = {6, 6, 6, 6, 6, 6, 6, 6},
        .nKeyDefault = {3, 3, 3, 3, 3, 3, 3, 3},
        .nIntervalDefault = 3,
        .ids = {.nMode = {1008, 1009, 1010, 1011}, .nChannel = {1012, 1013, 1014, 1015, 1016, 1017, 1018, 1019},
                .nSensor = {1037, 1038, 1039, 1040, 1041, 1042, 1043, 1044}, .nSync = 1022,
                .nSyncKind = {1447, 1448}, .nSignal = {1450, 1449}, .nDevice = 1036,
                .nIntervalTick = 1020, .nInterval = 1045, .nStartTick = 1021, .nStartText = 1034,
                .nMemory = 1035, .nStoredSet = {1451, 1452}, .nFrequency = {1029, 1030},
                .nRecall = 1031, .nStore = 1032, .nReset = 1033,
                .nTrigger = 0, .nTriggerDir = {0, 0}, .nTriggerText = 0},
    },
    {
        .model = MODEL_KV7B, .pszName = "KV7B", .nTemplate = 133,
        .pszTitle = "ＫＶ－７Ｂ　動作条件設定", .pszSection = "KV7B-Set",
        .nListKind = {LIST_PROBE, LIST_PROBE, LIST_PROBE, LIST_PROBE,
                      LIST_VOLTAGE, LIST_VOLTAGE, LIST_VOLTAGE, LIST_VOLTAGE},
        .bHasBox = {1, 1, 1, 1, 1, 1, 1, 1},
        .nModeButtons = 4, .pszModeText = {"8ch", "4ch", "2ch", "1ch"},
        .nAllChannels = 8, .pszSyncMessage = kSync8,
        .bIntervalTick = 1, .bFrequency = 1, .bTrigger = 0,
        .nAddressDivisor = 16, .bLargeCapacity = 1, .bFullAt7FFF0 = 1,
        .nAutoSetDelay = 200, .bStartOnManualRecall = 0,
        .nDefaultEntry = {3, 3, 3, 3, 0, 0, 0, 0},
        .byUnticked = {0x88, 0x88, 0x88, 0x88, 0x88, 0x88, 0x88, 0x88},
        .nKeyMin = {-1, -1, -1, -1, -1, -1, -1, -1},
        .nKeyMax = {6, 6, 6, 6, 1, 1, 1, 1},
        .nKeyDefault = {3, 3, 3, 3, 0, 0, 0, 0},
        .nIntervalDefault = 3,
        .ids = {.nMode = {1052, 1053, 1054, 1055}, .nChannel = {1056, 1057, 1058, 1059, 1060, 1061, 1062, 1063},
                .nSensor = {1064, 1065, 1066, 1067, 1068, 1069, 1070, 1071}, .nSync = 1077,
                .nSyncKind = {1453, 1454}, .nSignal = {1456, 1455}, .nDevice = 1082,
                .nIntervalTick = 1072, .nInterval = 1073, .nStartTick = 1074, .nStartText = 1075,
                .nMemory = 1076, .nStoredSet = {1457, 1458}, .nFrequency = {1085, 1086},
                .nRecall = 1087, .nStore = 1088, .nReset = 1089,
                .nTrigger = 0, .nTriggerDir = {0, 0}, .nTriggerText = 0},
    },
    {
        .model = MODEL_KV7C, .pszName = "KV7C", .nTemplate = 135,
        .pszTitle = "ＫＶ－７Ｃ　動作条件設定", .pszSection = "KV7C-Set",
        .nListKind = {LIST_VOLTAGE, LIST_VOLTAGE, LIST_VOLTAGE, LIST_VOLTAGE,
                      LIST_VOLTAGE, LIST_VOLTAGE, LIST_VOLTAGE, LIST_VOLTAGE},
        .bHasBox = {1, 1, 1, 1, 1, 1, 1, 1},
        .nModeButtons = 4, .pszModeText = {"8ch", "4ch", "2ch", "1ch"},
        .nAllChannels = 8, .pszSyncMessage = kSync8,
        .bIntervalTick = 1, .bFrequency = 1, .bTrigger = 0,
        .nAddressDivisor = 16, .bLargeCapacity = 1, .bFullAt7FFF0 = 1,
        .nAutoSetDelay = 200, .bStartOnManualRecall = 0,
        .nDefaultEntry = {0, 0, 0, 0, 0, 0, 0, 0},
        .byUnticked = {0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80},
        .nKeyMin = {-1, -1, -1, -1, -1, -1, -1, -1},
        .nKeyMax = {1, 1, 1, 1, 1, 1, 1, 1},
        .nKeyDefault = {0, 0, 0, 0, 0, 0, 0, 0},
        .nIntervalDefault = 3,
        .ids = {.nMode = {1090, 1091, 1092, 1093}, .nChannel = {1094, 1095, 1096, 1097, 1098, 1099, 1100, 1101},
                .nSensor = {1102, 1103, 1104, 1105, 1106, 1107, 1108, 1109}, .nSync = 1115,
                .nSyncKind = {1459, 1460}, .nSignal = {1462, 1461}, .nDevice = 1120,
                .nIntervalTick = 1110, .nInterval = 1111, .nStartTick = 1112, .nStartText = 1113,
                .nMemory = 1114, .nStoredSet = {1463, 1464}, .nFrequency = {1126, 1127},
                .nRecall = 1123, .nStore = 1124, .nReset = 1125,
                .nTrigger = 0, .nTriggerDir = {0, 0}, .nTriggerText = 0},
    },
};

// The position in this array is the interval's index in the form, in IntervalCodeOf and in the
// stored "Inter-" keys. Moving an entry would change the code sent and the meaning of sets already
// saved. The first three entries are the ones below one second, and INTERVAL_ONE_SECOND relies on
// index 3.
const char* const kIntervalText[INTERVAL_ENTRIES] = {
    "１／８秒", "１／４秒", "１／２秒", "　　１ 秒", "　　２ 秒", "　　３ 秒", "　　５ 秒",
    "　１０ 秒", "　２０ 秒", "　３０ 秒", "　　１ 分", "　　２ 分", "　　３ 分", "　　５ 分",
    "　１０ 分", "　２０ 分", "　３０ 分", "　 １時間", "　 ２時間",
};

// One line of a sensor list: what the user sees and the sensor code it stands for. The index of
// the line is not stored here, it is the position in its array.
struct CListEntry {
    const char* pszText;
    int nCode;
};

// The codes ascend but have gaps, so index and code differ: entry 4 has code 11. An entry added or
// moved here also needs kProbeBack, the nKeyMax and default values of the probe rows, and a look
// at sets already stored, since these keep the index.
const CListEntry kProbe[] = {
    {"KV-SN03(-70～-25℃)", 3}, {"KV-SN04(-50～ 0℃)", 4}, {"KV-SN06(-25～30℃)", 6},
    {"KV-SN08( 0～ 60℃)", 8},  {"KV-SN11(30～ 90℃)", 11}, {"KV-SN14(60～120℃)", 14},
    {"KV-SN15(90～150℃)", 15},
};
// Inverse of kProbe, indexed by sensor code: code 11 gives entry 4, code 15 gives entry 6. Codes
// that kProbe does not list hold their own number. Of these, 7, 9, 10, 12 and 13 lie past the last
// entry, so ListIndexOfCode turns them into -1, while 0, 1, 2 and 5 read back as the entries with
// those numbers.
const int kProbeBack[16] = {0, 1, 2, 0, 1, 5, 2, 7, 3, 9, 10, 4, 12, 13, 5, 6};

// Here the codes do not follow the order of the list: entry 4 (JIS-T) has code 15 and entry 8
// (W/Re-1) has code 5. The index must go through the table in both directions and cannot be
// computed.
const CListEntry kThermo[] = {
    {"JIS-B(  0 ～1820℃)", 3}, {"JIS-R(-50 ～1760℃)", 4}, {"JIS-S(-50 ～1760℃)", 6},
    {"JIS-K(-270～1370℃)", 8}, {"JIS-T(-270～ 400℃)", 15}, {"JIS-J(-210～1200℃)", 14},
    {"JIS-E(-270～1000℃)", 11}, {"JIS-N(-270～1300℃)", 10}, {"W/Re-1( 0～2320℃)", 5},
};
// Inverse of kThermo, indexed by sensor code: code 15 gives entry 4, code 5 gives entry 8, code 10
// gives entry 7. Among the unlisted codes 9, 12 and 13 end as -1 because the list has nine
// entries, while 0, 1, 2 and 7 read back as the entries with those numbers.
const int kThermoBack[16] = {0, 1, 2, 0, 1, 8, 2, 7, 3, 9, 7, 6, 12, 13, 5, 4};

// Code 0x10 does not fit a 16-entry inverse table like the two above, so ListIndexOfCode compares
// the two voltage codes directly.
const CListEntry kVoltage[] = {{"　電　　　圧", 0x00}, {"　平均電圧", 0x10}};

// Common access to the three lists, with the entry count handed back through pnCount, which must
// not be null. The count is set on each path, so callers can test an index against it before they
// touch the pointer.
const CListEntry* ListOf(int nListKind, int* pnCount)
{
    switch (nListKind) {
    case LIST_PROBE:
        *pnCount = int(std::size(kProbe));
        return kProbe;
    case LIST_THERMOCOUPLE:
        *pnCount = int(std::size(kThermo));
        return kThermo;
    case LIST_VOLTAGE:
        *pnCount = int(std::size(kVoltage));
        return kVoltage;
    default:
        *pnCount = 0;
        // LIST_NONE and unknown kinds come here. With a count of 0 no index passes the callers'
        // range check, so the null pointer is not dereferenced.
        return nullptr;
    }
}

}  // namespace

// Gives the table itself, not a copy: the rows live as long as the program and the caller must not
// free them. pnCount may be null when the count is not wanted.
const CConditionModel* ConditionModels(int* pnCount)
{
    if (pnCount)
        *pnCount = int(std::size(kModels));
    return kModels;
}

// Searches by the model field, so this lookup does not depend on the order of the rows. The
// pointer stays valid for the whole run, which matters because CConditionForm keeps a reference to
// its row.
const CConditionModel* ConditionModelFor(EModel model)
{
    for (const CConditionModel& row : kModels)
        if (row.model == model)
            return &row;
    return nullptr;
}

const CConditionModel* ConditionModelOf(int nModelByte)
{
    // The mask drops the upper three bits, so 0x8A is looked up as 0x0A. Bit 4 has to stay in:
    // 0x0D is the KV5A but 0x1D the KV2. For the B and C models both values of that bit lead to
    // the same row, while 0x1A has no row and gives nullptr.
    switch (nModelByte & 0x1F) {
    case 0x0A: return ConditionModelFor(MODEL_KV7A);
    case 0x0B: case 0x1B: return ConditionModelFor(MODEL_KV7B);
    case 0x0C: case 0x1C: return ConditionModelFor(MODEL_KV7C);
    case 0x0D: return ConditionModelFor(MODEL_KV5A);
    case 0x0E: case 0x1E: return ConditionModelFor(MODEL_KV5B);
    case 0x0F: case 0x1F: return ConditionModelFor(MODEL_KV5C);
    case 0x1D: return ConditionModelFor(MODEL_KV2);
    default: return nullptr;
    }
}

QString IntervalEntryText(const CConditionModel& model, int nIndex)
{
    // An interval of -1, meaning nothing chosen, is a normal state of the form and gives an empty
    // text here.
    if (nIndex < 0 || nIndex >= INTERVAL_ENTRIES)
        return QString();
    // The KV2 keeps a blank entry in place of the 1/8 second. Leaving the entry out would shift
    // the others, and index 3 would no longer mean one second for each model.
    if (nIndex == 0 && model.model == MODEL_KV2)
        return QStringLiteral(" ");
    return QString::fromUtf8(kIntervalText[nIndex]);
}

// An index outside the list gives 0, which is not the code of an entry. IntervalIndexOf would read
// that 0 back as index 3, so the caller has to check for a chosen interval before it encodes one.
int IntervalCodeOf(int nIndex)
{
    if (nIndex < 0 || nIndex >= INTERVAL_ENTRIES)
        return 0;
    // Two runs of codes meet at index 3: indexes 0 to 2 give 0x3D to 0x3F, and indexes 3 to 18
    // give 0x10 to 0x1F. For example index 7 (10 seconds) gives 0x14.
    return nIndex < 3 ? nIndex + 0x3D : nIndex + 0x0D;
}

// Reverses IntervalCodeOf for the codes it writes. There is no answer for an invalid code:
// whatever comes in, the result lies between 0 and 18 and so is a usable list index.
int IntervalIndexOf(int nCode)
{
    // Bit 5 marks the codes below one second. Taking 1 off first brings the low two bits to the
    // index: 0x3D becomes 0x3C and gives 0, 0x3F becomes 0x3E and gives 2.
    if (nCode & 0x20)
        return (nCode - 1) & 3;
    // The low four bits count from the one-second entry: 0x10 gives 3, 0x14 gives 7 and 0x1F gives
    // 18, the last entry.
    return (nCode & 0x0F) + 3;
}

int ListEntryCount(int nListKind)
{
    int n;
    ListOf(nListKind, &n);
    return n;
}

QString ListEntryText(int nListKind, int nIndex)
{
    int n;
    const CListEntry* p = ListOf(nListKind, &n);
    // The range check comes before p is used, because p is null for a channel without a list. A
    // sensor of -1 gives an empty text.
    return (nIndex >= 0 && nIndex < n) ? QString::fromUtf8(p[nIndex].pszText) : QString();
}

int ListEntryCode(int nListKind, int nIndex)
{
    int n;
    const CListEntry* p = ListOf(nListKind, &n);
    // -1 can serve as "no entry" because the codes in the lists are zero or more. 0 could not,
    // since it is the code of the first voltage entry.
    return (nIndex >= 0 && nIndex < n) ? p[nIndex].nCode : -1;
}

// Takes the bare sensor code, not a whole channel byte. Codes outside 0 to 15 are stopped before
// the inverse tables are read, and LIST_NONE matches no branch and stays at -1.
int ListIndexOfCode(int nListKind, int nSensorCode)
{
    int n;
    ListOf(nListKind, &n);
    int nIndex = -1;
    if (nListKind == LIST_VOLTAGE)
        nIndex = nSensorCode == 0x00 ? 0 : (nSensorCode == 0x10 ? 1 : -1);
    else if (nListKind == LIST_PROBE && nSensorCode >= 0 && nSensorCode < 16)
        nIndex = kProbeBack[nSensorCode];
    else if (nListKind == LIST_THERMOCOUPLE && nSensorCode >= 0 && nSensorCode < 16)
        nIndex = kThermoBack[nSensorCode];
    // Turns the table values past the end of the list into -1: probe code 9 holds 9, but the list
    // has seven entries. A -1 from above passes through unchanged.
    return nIndex < n ? nIndex : -1;
}

// The number is filled in after Tr, so the text handed to Tr is the same for each channel and
// still has its %1.
QString ChannelBoxText(int ch) { return Tr(QStringLiteral("%1ﾁｬﾝﾈﾙ")).arg(ch); }
