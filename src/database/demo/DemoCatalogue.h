/*
 * Holds the constant tables from which the demo generator builds its rows, partly by walking them
 * in order and partly by random picks. A pick depends on the length of its list, so adding,
 * removing or moving an entry changes the data that a given seed yields. Codes are also used as
 * keys and prefixes, so they have to fit together across the tables.
 */
#pragma once
// The fixed word lists of the demo data: places, institutions, names, illnesses, fee items.
#include <array>
#include <string_view>

namespace db::demo {

// Villages carry no code of their own: the generator numbers them by position, so the second
// village of 41072101 becomes 4107210102. Reordering them moves the codes to other names.
struct Township {
  std::string_view code;  // 8 digits
  std::string_view name;
  std::string_view centre;           // the township health centre
  std::string_view centreCode;
  std::array<std::string_view, 3> villages;
};

// Township codes extend this one by two digits. Patients are matched to institutions by code
// prefix, so a township that did not start with it would send nobody to the county hospitals.
inline constexpr std::string_view kCountyCode = "410721";
inline constexpr std::string_view kCountyName = "清河县";
inline constexpr std::string_view kOtherCountyCode = "410722";
inline constexpr std::string_view kOtherCountyName = "柳林县";

inline constexpr std::array<Township, 4> kTownships = {{
    {"41072101", "城关镇", "城关镇卫生院", "1001", {"王庄村", "李庄村", "北关村"}},
    {"41072102", "东河乡", "东河乡卫生院", "1002", {"东河村", "马营村", "枣园村"}},
    {"41072103", "西山乡", "西山乡卫生院", "1003", {"西山村", "石门村", "柏树村"}},
    {"41072104", "南岗乡", "南岗乡卫生院", "1004", {"南岗村", "刘湾村", "杨店村"}},
}};

struct CountyHospital {
  std::string_view code;
  std::string_view name;
};
inline constexpr std::array<CountyHospital, 2> kCountyHospitals = {{
    {"2001", "县人民医院门诊部"},
    {"2002", "县中医院门诊部"},
}};

// The other county's two institutions, audited by its own auditor only.
inline constexpr Township kOtherTownship = {"41072201", "柳林镇", "柳林镇卫生院", "4001", {"柳林村", "", ""}};
inline constexpr CountyHospital kOtherCountyHospital = {"4002", "柳林县人民医院门诊部"};

// Surname and given name are drawn separately, which gives 10 x 24 = 240 possible names per sex;
// namesakes are to be expected.
inline constexpr std::array<std::string_view, 10> kSurnames = {"王", "李", "张", "刘", "陈",
                                                               "杨", "赵", "黄", "周", "吴"};
inline constexpr std::array<std::string_view, 24> kMaleGiven = {
    "建国", "国强", "志刚", "海军", "明", "伟", "磊", "勇", "军", "强", "建华", "卫东",
    "小龙", "浩", "鹏", "文斌", "德胜", "保国", "金山", "振华", "子轩", "宇", "家豪", "俊杰"};
inline constexpr std::array<std::string_view, 24> kFemaleGiven = {
    "秀英", "桂兰", "玉梅", "淑珍", "丽", "敏", "静", "霞", "燕", "红梅", "凤英", "翠花",
    "小红", "婷", "欣怡", "雪", "佳", "梦琪", "春花", "素芳", "海燕", "娟", "慧", "子涵"};

struct Illness {
  std::string_view code;
  std::string_view name;
};
inline constexpr std::array<Illness, 10> kIllnesses = {{
    {"J06.903", "急性上呼吸道感染"},
    {"J20.900", "急性支气管炎"},
    {"K29.700", "胃炎"},
    {"I10.X00", "原发性高血压"},
    {"E11.900", "2型糖尿病"},
    {"M54.501", "腰痛"},
    {"K59.000", "便秘"},
    {"J02.900", "急性咽炎"},
    {"A09.900", "感染性腹泻"},
    {"L30.900", "皮炎"},
}};

struct FeeType {
  std::string_view code;
  std::string_view name;
};
// FeeItem::feeType is a zero-based position here, so 3 means code 04. Positions 0 to 2 are also
// the types whose items may have a quantity above 1, so the order matters twice.
inline constexpr std::array<FeeType, 8> kFeeTypes = {{
    {"01", "西药费"}, {"02", "中成药费"}, {"03", "中草药费"}, {"04", "检查费"},
    {"05", "化验费"}, {"06", "治疗费"}, {"07", "材料费"}, {"08", "一般诊疗费"},
}};

struct FeeItem {
  std::string_view code;
  std::string_view name;
  std::string_view unit;
  // Whole cents keep the table exact; 1250 is written to the database as 12.50.
  int priceCents;
  int feeType;  // index into kFeeTypes
};
// One claim draws an entry at most once while unused ones remain, so these 20 bound the number of
// different items on a claim.
inline constexpr std::array<FeeItem, 20> kFeeItems = {{
    {"XY0001", "阿莫西林胶囊", "盒", 1250, 0},   {"XY0002", "复方甘草片", "瓶", 480, 0},
    {"XY0003", "头孢克肟分散片", "盒", 2380, 0}, {"XY0004", "布洛芬缓释胶囊", "盒", 1560, 0},
    {"XY0005", "硝苯地平缓释片", "盒", 1890, 0}, {"ZC0001", "板蓝根颗粒", "袋", 150, 1},
    {"ZC0002", "连花清瘟胶囊", "盒", 1480, 1},   {"ZC0003", "藿香正气水", "盒", 860, 1},
    {"ZY0001", "中药饮片", "剂", 1200, 2},       {"JC0001", "心电图", "次", 2500, 3},
    {"JC0002", "胸部X线摄影", "次", 6000, 3},    {"HY0001", "血常规", "次", 1800, 4},
    {"HY0002", "尿常规", "次", 1000, 4},         {"HY0003", "血糖测定", "次", 800, 4},
    {"ZL0001", "静脉输液", "次", 1000, 5},       {"ZL0002", "肌肉注射", "次", 300, 5},
    {"CL0001", "一次性输液器", "套", 350, 6},    {"CL0002", "一次性注射器", "支", 80, 6},
    {"ZL0003", "针灸", "次", 2000, 5},           {"ZL0004", "一般诊疗费", "次", 1000, 7},
}};

}  // namespace db::demo
