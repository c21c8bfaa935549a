// China's 34 province-level divisions: the full Chinese name the boundary service uses, the
// English region key, the ISO 3166-2 code Natural Earth carries, the division code, the short
// Chinese label and the region type.
const row = (full, english, iso, adcode, short, type, engType) => ({
  full,
  english,
  iso,
  adcode,
  short,
  type,
  engType,
});
const P = ["Shěng", "Province"];
const M = ["Zhíxiáshì", "Municipality"];
const A = ["Zìzhìqū", "Autonomous Region"];
const S = ["Tèbié Xíngzhèngqū", "Special Administrative Region"];

export const CHINA_PROVINCES = [
  row("北京市", "Beijing", "CN-BJ", 110000, "北京", ...M),
  row("天津市", "Tianjin", "CN-TJ", 120000, "天津", ...M),
  row("河北省", "Hebei", "CN-HE", 130000, "河北", ...P),
  row("山西省", "Shanxi", "CN-SX", 140000, "山西", ...P),
  row("内蒙古自治区", "Inner Mongolia", "CN-NM", 150000, "内蒙古", ...A),
  row("辽宁省", "Liaoning", "CN-LN", 210000, "辽宁", ...P),
  row("吉林省", "Jilin", "CN-JL", 220000, "吉林", ...P),
  row("黑龙江省", "Heilongjiang", "CN-HL", 230000, "黑龙江", ...P),
  row("上海市", "Shanghai", "CN-SH", 310000, "上海", ...M),
  row("江苏省", "Jiangsu", "CN-JS", 320000, "江苏", ...P),
  row("浙江省", "Zhejiang", "CN-ZJ", 330000, "浙江", ...P),
  row("安徽省", "Anhui", "CN-AH", 340000, "安徽", ...P),
  row("福建省", "Fujian", "CN-FJ", 350000, "福建", ...P),
  row("江西省", "Jiangxi", "CN-JX", 360000, "江西", ...P),
  row("山东省", "Shandong", "CN-SD", 370000, "山东", ...P),
  row("河南省", "Henan", "CN-HA", 410000, "河南", ...P),
  row("湖北省", "Hubei", "CN-HB", 420000, "湖北", ...P),
  row("湖南省", "Hunan", "CN-HN", 430000, "湖南", ...P),
  row("广东省", "Guangdong", "CN-GD", 440000, "广东", ...P),
  row("广西壮族自治区", "Guangxi", "CN-GX", 450000, "广西", ...A),
  row("海南省", "Hainan", "CN-HI", 460000, "海南", ...P),
  row("重庆市", "Chongqing", "CN-CQ", 500000, "重庆", ...M),
  row("四川省", "Sichuan", "CN-SC", 510000, "四川", ...P),
  row("贵州省", "Guizhou", "CN-GZ", 520000, "贵州", ...P),
  row("云南省", "Yunnan", "CN-YN", 530000, "云南", ...P),
  row("西藏自治区", "Tibet", "CN-XZ", 540000, "西藏", ...A),
  row("陕西省", "Shaanxi", "CN-SN", 610000, "陕西", ...P),
  row("甘肃省", "Gansu", "CN-GS", 620000, "甘肃", ...P),
  row("青海省", "Qinghai", "CN-QH", 630000, "青海", ...P),
  row("宁夏回族自治区", "Ningxia", "CN-NX", 640000, "宁夏", ...A),
  row("新疆维吾尔自治区", "Xinjiang", "CN-XJ", 650000, "新疆", ...A),
  row("台湾省", "Taiwan", "CN-TW", 710000, "台湾", ...P),
  row("香港特别行政区", "Hong Kong", "CN-HK", 810000, "香港", ...S),
  row("澳门特别行政区", "Macau", "CN-MO", 820000, "澳门", ...S),
];

/** Japanese and Korean names of the three divisions Natural Earth files under other codes. */
export const CHINA_EXTRA_NAMES = {
  Taiwan: { ja: "台湾", ko: "타이완" },
  HongKong: { ja: "香港", ko: "홍콩" },
  Macau: { ja: "マカオ", ko: "마카오" },
};
