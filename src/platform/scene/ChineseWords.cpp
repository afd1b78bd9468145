/*
 * Tells how many characters at the start of a text belong together, trying prefixes from long to
 * short against a set cut from one blank-separated string on first use and kept afterwards.
 */
#include "platform/scene/ChineseWords.h"

#include <algorithm>
#include <string>
#include <unordered_set>

namespace tobbel {
namespace {

// Blank-separated, kept short: two to four characters each.
constexpr std::u32string_view kWords =
    U"游戏 同意 不同意 同意后 隐私 协议 保护 指引 儿童 家长 孩子 阅读 文件 说明 发送 保存 "
    U"开始 摄像头 画面 身体 识别 服务 动作 算术 闯关 信息 哪里 哪些 以及 怎样 删除 监护人 "
    U"选择 进行 一张 交给 运行 电脑 每次 启动 版本 检查 告诉 家里 一台 这台 那台 离开 不会 "
    U"这些 那些 使用 记录 只有 之后 之前 以后 以前 例如 什么 时候 打开 几颗 时间 设备 型号 "
    U"名称 屏幕 大小 姓名 照片 声音 位置 但是 网卡 地址 不同 区分 任何 如果 退出 产生 "
    U"服务器 学校 设置 自己 内容 关卡 星星 是否 已经 音量 进度 重新 管理人 管理员 老师 "
    U"负责 联系 技术 图片 连接 端口 失败 程序 设定 备用 默认 也就是 数据 文件夹 数据库 "
    U"指定 浏览器 确认 全部 所有 办法 专门 对待 学龄前 低年级 年级 决定 挥手 左右 移动 "
    U"跳起 蹲下 下次 可以 接着 记下 详细 收集 年龄 录音 账号 聊天 广告 购买 东西 随时 "
    U"安全 周围 足够 空间 移开 桌子 椅子 容易 碰到 提示 看得到 地方 查看 清除 即可 简单 "
    U"欢迎 一款 站在 用到 留在 看完 丢掉 放进 交出 多长 下面 两份 它们 才能 准备 马上 "
    U"重来 发现 新版本 继续 更新 音乐 音效 语音 全屏 小提示 上下键 左右键 调节 执行 "
    U"返回键 返回 回到 鼠标 滚轮 翻阅 确认键 点击 外面 上一页 冒险 地图 成功 下一关 "
    U"通关 怪兽 格子 往左 往右 往上 往下 一步 两步 变大 变小 不够 一样 打败 旁边 方向 "
    U"连着 一起 走完 上面 没有 因为 所以 然后 现在 请您 您的 我们 他们 还是 或者 "
    U"一次 再次 两种 一栏 按钮 文件名 电子 网络 互联网 手机 平板 家庭 朋友 小朋友 "
    U"管理 联网 存放 放在 提供 需要 应该 能够 知道 看到 看出 得到 用来 用于 包括 "
    U"第几关 得了 玩到 玩时 里面 这里 那里 哪儿 一下 一点 有些 这样 那样 怎么 为什么";

const std::unordered_set<std::u32string>& Words() {
  static const std::unordered_set<std::u32string> words = [] {
    std::unordered_set<std::u32string> set;
    std::size_t at = 0;
    while (at < kWords.size()) {
      // No blank follows the last word: find returns npos, min makes it the string's size, and end
      // + 1 then ends the loop.
      const std::size_t end = std::min(kWords.find(U' ', at), kWords.size());
      if (end > at) set.emplace(kWords.substr(at, end - at));
      at = end + 1;
    }
    return set;
  }();
  return words;
}

}  // namespace

std::size_t ChineseWords::LongestAt(std::u32string_view text) {
  const std::unordered_set<std::u32string>& words = Words();
  // Longest first, so 不同意 gives 3 although 不同 is listed too. A listed word longer than kLongest
  // would never match.
  for (std::size_t n = std::min(kLongest, text.size()); n >= 2; --n) {
    if (words.contains(std::u32string(text.substr(0, n)))) return n;
  }
  // Also the answer for an empty text. The line breaker indexes with this result minus one, so it
  // must not be 0.
  return 1;
}

}  // namespace tobbel
