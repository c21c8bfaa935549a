import { act, cleanup, fireEvent, render, renderHook, screen } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { translate } from "../../../shared/i18n";
import type { CityCustomer, CityRecord } from "../../../shared/customers/types";
import CityDrawer from "./CityDrawer";
import { groupCustomers } from "./grouping";
import { queryWrapper } from "../../../test/queries";
import { useCityCustomers } from "./useCityCustomers";
import CityDrawerSlot from "./CityDrawerSlot";
import { customerRecordFrom } from "../../../shared/customers/customerRecord";
import { installFakeFetch } from "../../../shared/gateway/fakeFetch";

const customer = (id: string, customerType: string, anonymousName = `Buyer ${id}`): CityCustomer => ({
  id,
  anonymousName,
  customerType,
  lastMessage: "",
  lastMessageTime: "",
});
const record = (cityName: string, customers: CityCustomer[] = []): CityRecord => ({
  cityName,
  lat: 0,
  lng: 0,
  customerType: "potential",
  count: customers.length,
  customers,
});

describe("grouping a city's customers", () => {
  it("puts known types in their order, unknown types after them as they first occur", () => {
    const groups = groupCustomers([
      customer("1", "vip"),
      customer("2", "potential"),
      customer("3", "strategic"),
      customer("4", "potential"),
      customer("5", "zzz"),
      customer("6", "vip"),
    ]);
    expect(groups.map((g) => [g.type, g.customers.map((c) => c.id)])).toEqual([
      ["strategic", ["3"]],
      ["potential", ["2", "4"]],
      ["vip", ["1", "6"]],
      ["zzz", ["5"]],
    ]);
    expect(groupCustomers([])).toEqual([]);
  });
});

describe("CityDrawer", () => {
  afterEach(cleanup);

  it("shows nothing without a city", () => {
    const { container } = render(<CityDrawer city={null} onClose={() => {}} onCustomerClick={() => {}} />);
    expect(container).toBeEmptyDOMElement();
  });

  it("shows the count of 0 and an empty body for a city without customers", () => {
    const { container } = render(
      <CityDrawer city={record("Lagos")} onClose={() => {}} onCustomerClick={() => {}} />,
    );
    expect(container.querySelector(".city-drawer__summary")).toHaveTextContent(
      translate("city_total_customers", { n: 0 }),
    );
    expect(container.querySelector(".city-drawer__body")).toBeEmptyDOMElement();
  });

  it("groups customers, with a gold dot, no icon and its own name for an unknown type", () => {
    const { container } = render(
      <CityDrawer
        city={record("Lagos", [customer("1", "mystery", "Zed"), customer("2", "key", "Ada")])}
        onClose={() => {}}
        onCustomerClick={() => {}}
      />,
    );
    const groups = [...container.querySelectorAll(".city-drawer__group")];
    expect(groups.map((g) => g.getAttribute("data-type"))).toEqual(["key", "mystery"]);
    const unknown = groups[1];
    expect(unknown.querySelector(".city-drawer__group-name")).toHaveTextContent("mystery");
    expect(unknown.querySelector(".city-drawer__group-name svg")).toBeNull();
    expect((unknown.querySelector(".city-drawer__group-dot") as HTMLElement).style.background).toBe(
      "rgb(212, 175, 55)",
    );
    expect(groups[0].querySelector(".city-drawer__group-name svg")).not.toBeNull();
    expect(container.querySelector(".city-drawer__customer-avatar")).toHaveTextContent("A");
  });

  it("closes on the overlay and the close button, not on clicks inside; picks customers by click and key", () => {
    const onClose = vi.fn();
    const onCustomerClick = vi.fn();
    const { container } = render(
      <CityDrawer
        city={record("Lagos", [customer("1", "key", "Ada")])}
        onClose={onClose}
        onCustomerClick={onCustomerClick}
      />,
    );
    fireEvent.click(container.querySelector(".city-drawer")!);
    expect(onClose).not.toHaveBeenCalled();
    fireEvent.click(screen.getByText("Ada"));
    fireEvent.keyDown(container.querySelector(".city-drawer__customer")!, { key: "Enter" });
    expect(onCustomerClick.mock.calls.map(([c]) => c.id)).toEqual(["1", "1"]);
    expect(onClose).not.toHaveBeenCalled();
    fireEvent.click(container.querySelector(".city-drawer-overlay")!);
    fireEvent.click(container.querySelector(".city-drawer__close")!);
    expect(onClose).toHaveBeenCalledTimes(2);
  });
});

function deferred<T>() {
  let resolve!: (value: T) => void;
  let reject!: (error: unknown) => void;
  const promise = new Promise<T>((res, rej) => {
    resolve = res;
    reject = rej;
  });
  return { promise, resolve, reject };
}

type Open = { city: CityRecord | null; iso2: string };

function renderOpenCity(load: (city: string, options: unknown) => Promise<unknown>, first: Open) {
  return renderHook(({ city, iso2 }: Open) => useCityCustomers(city, iso2, load), {
    initialProps: first,
    wrapper: queryWrapper(),
  });
}

describe("opening a city", () => {
  it("shows the city at once, then its customers, and drops answers for a city no longer shown", async () => {
    const answers: Record<string, ReturnType<typeof deferred<unknown>>> = { A: deferred(), B: deferred() };
    const asked: unknown[] = [];
    const load = (name: string, options: unknown) => {
      asked.push([name, options]);
      return answers[name].promise;
    };
    const shown: [string, string[]][] = [];
    const { result, rerender } = renderOpenCity(load, { city: record("A"), iso2: "NG" });
    const note = () =>
      shown.push([result.current!.cityName, result.current!.customers.map((c) => c.anonymousName)]);
    note();
    rerender({ city: record("B"), iso2: "NG" });
    note();
    await act(async () => answers.A.resolve({ items: [{ id: 1, name: "late", customer_type: "key" }] }));
    expect(result.current).toMatchObject({ cityName: "B", customers: [] });
    await act(async () => answers.B.resolve({ items: [{ id: 2, name: "Ada", customer_type: "new" }] }));
    note();
    expect(shown).toEqual([
      ["A", []],
      ["B", []],
      ["B", ["Ada"]],
    ]);
    expect(asked[0]).toEqual(["A", { page: 1, pageSize: 20, iso2: "NG" }]);
  });

  it("does not reopen a closed drawer, keeps the city on failure, and asks nothing without a country", async () => {
    const answer = deferred<unknown>();
    const { result, rerender } = renderOpenCity(() => answer.promise, { city: record("A"), iso2: "NG" });
    rerender({ city: null, iso2: "NG" });
    await act(async () => answer.resolve({ items: [{ id: 1, name: "late", customer_type: "key" }] }));
    expect(result.current).toBeNull();

    const failing = deferred<unknown>();
    const failed = renderOpenCity(() => failing.promise, {
      city: record("A", [customer("9", "key")]),
      iso2: "NG",
    });
    await act(async () => failing.reject(new Error("Gateway 500: x")));
    expect(failed.result.current).toMatchObject({ cityName: "A", customers: [{ id: "9" }] });

    let asked = 0;
    const none = renderOpenCity(() => (asked++, Promise.resolve({})), { city: record("C"), iso2: "" });
    expect(none.result.current?.cityName).toBe("C");
    expect(asked).toBe(0);
  });
});

describe("CityDrawerSlot", () => {
  afterEach(() => {
    cleanup();
    vi.unstubAllGlobals();
  });

  it("hands the frame a whole customer record placed in the drawer's city, and stays open", async () => {
    installFakeFetch(() => ({
      status: 200,
      contentType: "application/json",
      body: JSON.stringify({ items: [{ id: "N-12", name: "Delta Lighting", customer_type: "key" }] }),
    }));
    const onCustomer = vi.fn();
    const onClose = vi.fn();
    render(
      <CityDrawerSlot
        open={{ city: record("Shenzhen"), iso2: "CN" }}
        onClose={onClose}
        onCustomer={onCustomer}
      />,
      {
        wrapper: queryWrapper(),
      },
    );
    const row = await screen.findByText("Delta Lighting");
    fireEvent.click(row);
    expect(onCustomer).toHaveBeenCalledWith({
      id: "N-12",
      anonymousName: "Delta Lighting",
      country: "CN",
      city: "Shenzhen",
      customerType: "key",
      lastMessage: "",
      lastMessageTime: "",
    });
    // The record is one the conversation viewer can open.
    expect(customerRecordFrom(onCustomer.mock.calls[0][0])).toEqual(onCustomer.mock.calls[0][0]);
    expect(onClose).not.toHaveBeenCalled();
  });
});
